#include <cups/cups.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/print_system.h"

namespace velmorad::screens {
namespace {

// How long the print server may take to take the connection, when asked why
// it named no default printer.
constexpr int kConnectMilliseconds = 5000;

constexpr std::array kAdvice = {
    NoPrinterRow{NoPrinter::NoneSetUp, "no printer is set up",
                 "Add a printer in the system's settings, then press Print Form again.",
                 "no default printer is set up"},
    NoPrinterRow{
        NoPrinter::ServerNotRunning, "the print server is not running",
        "Start the print server (CUPS), for example with \"sudo systemctl start cups\", then "
        "press Print Form again.",
        "the print server is not running"},
    NoPrinterRow{NoPrinter::ServerUnreachable, "the print server cannot be reached",
                 "Check that the print server is switched on and can be reached, then press Print "
                 "Form again.",
                 "the print server cannot be reached"},
};

// The error of a connection to the server's own socket, or 0 when it is
// taken. CUPS's own connection keeps only that every address failed.
int LocalSocketError(const char* path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof(address.sun_path)) {
        return ENAMETOOLONG;
    }
    std::memcpy(address.sun_path, path, std::strlen(path) + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return errno;
    }
    const int connected =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const int error = connected == 0 ? 0 : errno;
    ::close(socket);
    return error;
}

// The error of a connection to a server on the network, or 0.
int NetworkServerError(const char* server) {
    http_t* connection =
        httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0, nullptr);
    if (!connection) {
        return EHOSTUNREACH;
    }
    const bool connected = httpReconnect2(connection, kConnectMilliseconds, nullptr) == 0;
    const int error = connected ? 0 : httpError(connection);
    httpClose(connection);
    return error;
}

}  // namespace

// A socket that refuses, or none where the server keeps it: nothing serves.
NoPrinter NoPrinterOfError(int error) {
    return error == ECONNREFUSED || error == ENOENT ? NoPrinter::ServerNotRunning
                                                    : NoPrinter::ServerUnreachable;
}

// CUPS names no default destination both when it has none and when its
// server cannot be reached: a connection of its own tells them apart.
NoPrinterCause WhyNoDefaultPrinter() {
    const char* server = cupsServer();
    const int error = server[0] == '/' ? LocalSocketError(server) : NetworkServerError(server);
    if (error == 0) {
        return {};
    }
    return {NoPrinterOfError(error), std::string(server) + ": " + std::strerror(error)};
}

// Qt's print engine submits the job to CUPS on this thread, and CUPS keeps
// its last answer per thread: that is the answer to this job.
JobAnswer HandToPrintSystem(const std::function<bool()>& paint) {
    if (!paint()) {
        return {};
    }
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        const char* reason = cupsLastErrorString();
        std::string said = reason && *reason ? reason : "the print server refused the job";
        return {true, said, said};
    }
    return {true, {}, {}};
}

std::span<const NoPrinterRow> NoPrinterRows() {
    return kAdvice;
}

}  // namespace velmorad::screens
