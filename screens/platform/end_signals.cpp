#include "platform/end_signals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace velmorad::screens {
namespace {

constexpr std::array kEndSignals = {SIGTERM, SIGHUP, SIGINT};

// The pipe's ends: [0] read by the event loop, [1] written by the handler.
std::array<int, 2> signalPipe = {-1, -1};

extern "C" void OnEndSignal(int signalNumber) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a signal the loop has yet to see.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    // Without a pipe the signals keep their default action: they end the
    // program at once, as they would without this watch.
    if (signalPipe[0] >= 0 || pipe2(signalPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &EndSignals::readPending);

    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // Restarted, so that a signal in the middle of a save cannot break it off.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kEndSignals) {
        sigaction(signalNumber, &action, nullptr);
    }
}

void EndSignals::readPending() {
    unsigned char byte = 0;
    while (read(signalPipe[0], &byte, 1) == 1) {
        Q_EMIT received(byte);
    }
}

}  // namespace velmorad::screens
