#include "platform/help_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <string>

#include "platform/error_line.h"

#ifdef Q_OS_WIN
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <ctime>
#endif

namespace velmorad::screens {
namespace {

#ifdef Q_OS_WIN
// How the failure names the viewer: Windows' own, chosen by the user.
constexpr const char* kViewerDescription = "for HTML pages";
// The program comes installed by its setup or unpacked from the zip.
constexpr const char* kRemedy =
    "Make sure a web browser is installed, and install the program again (or unpack it with "
    "its help folder beside velmorad.exe), then choose Help again.";

// Current Windows has no winhelp.exe for velmorad.hlp: the HTML document
// opens in the user's default viewer, in a normal window.
bool StartViewer(const QString& document) {
    const std::wstring file = QDir::toNativeSeparators(document).toStdWString();
    // The shell may hand the document on through COM, which the thread must
    // have; Qt's Windows platform has set it up already, other platforms not.
    const HRESULT com =
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto started = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (SUCCEEDED(com)) {
        ::CoUninitialize();
    }
    return started > 32;  // the documented test of ShellExecute's success
}
#else
// The desktop's opener, which hands the document to the user's viewer.
constexpr const char* kOpener = "xdg-open";
constexpr const char* kRemedy =
    "Install a web browser and the desktop's xdg-utils (which provide xdg-open), then choose "
    "Help again.";

// The watcher's status when the opener could not be run at all.
constexpr int kNotRun = 127;
constexpr long kWatchStepNanoseconds = 50'000'000;
constexpr int kWatchSteps = kHelpWatchSeconds * 20;

// In the watcher, a child of the program's: runs the opener as its own child
// and ends with the opener's status if the opener ends within the watch, or
// with 0 leaving it running (it then belongs to the system, not the program).
// Only calls that are safe between fork and exec.
[[noreturn]] void Watch(const char* opener, char* const* arguments) {
    // The opener and the viewer it starts take no handler or ignored signal
    // of the program's.
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGPIPE, SIGXFSZ}) {
        std::signal(signalNumber, SIG_DFL);
    }
    const pid_t viewer = ::fork();
    if (viewer == 0) {
        ::execv(opener, arguments);
        ::_exit(kNotRun);
    }
    if (viewer < 0) {
        ::_exit(kNotRun);
    }
    const timespec step{0, kWatchStepNanoseconds};
    for (int k = 0; k < kWatchSteps; ++k) {
        int status = 0;
        if (::waitpid(viewer, &status, WNOHANG) == viewer) {
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : kNotRun);
        }
        ::nanosleep(&step, nullptr);
    }
    ::_exit(0);
}

// xdg-open's statuses that mean it had nothing to open the document with
// (3: no viewer, 4: the viewer failed) or could not find it (2).
Failure OpenerFailure(int status) {
    if (status == kNotRun) {
        TellOnStandardError(std::string("the help viewer ") + kOpener +
                            " could not be started; no help is shown");
        return {std::string("No help can be shown: the help viewer ") + kOpener +
                    " could not be started.",
                kRemedy};
    }
    TellOnStandardError(std::string(kOpener) + " ended with status " + std::to_string(status) +
                        " and opened no help viewer; no help is shown");
    return {"No program to show the help is set up: " + std::string(kOpener) +
                " found none to open the help's HTML pages (it ended with status " +
                std::to_string(status) + ").",
            "Install a web browser (for example firefox-esr or chromium), or set one as the "
            "desktop's default for web pages, then choose Help again."};
}

// Watches the watcher from the screens' thread until it ends, which is within
// the watch; it is always reaped, so no process of the program's is left.
void TellWhenWatched(QWidget& client, pid_t watcher, std::function<void(const Failure&)> told) {
    auto* poll = new QTimer(&client);
    poll->setInterval(static_cast<int>(kWatchStepNanoseconds / 1'000'000));
    QObject::connect(poll, &QTimer::timeout, poll, [poll, watcher, told] {
        int status = 0;
        const pid_t ended = ::waitpid(watcher, &status, WNOHANG);
        if (ended == 0) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        const int code = ended == watcher && WIFEXITED(status) ? WEXITSTATUS(status) : 0;
        told(code == 0 ? Failure{} : OpenerFailure(code));
    });
    poll->start();
}
#endif

}  // namespace

QString HelpDocumentPath() {
#ifdef Q_OS_WIN
    // The unpacked folder holds the help folder beside the program.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/velmorad.html");
#else
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/velmorad/help/velmorad.html"));
#endif
}

void StartHelpViewer([[maybe_unused]] QWidget& client, std::function<void(const Failure&)> told) {
#ifdef Q_OS_WIN
    if (StartViewer(HelpDocumentPath())) {
        told({});
        return;
    }
    TellOnStandardError(std::string("the help viewer ") + kViewerDescription +
                        " could not be started; no help is shown");
    told({std::string("No help can be shown: the help viewer ") + kViewerDescription +
              " could not be started.",
          kRemedy});
#else
    // An argument list, never a command line for a shell; made before the
    // fork, as the child may not allocate.
    const std::string opener =
        QFile::encodeName(QStandardPaths::findExecutable(QString::fromLatin1(kOpener)))
            .toStdString();
    std::string document = QFile::encodeName(HelpDocumentPath()).toStdString();
    std::string name = kOpener;
    char* const arguments[] = {name.data(), document.data(), nullptr};
    const pid_t watcher = opener.empty() ? -1 : ::fork();
    if (watcher == 0) {
        Watch(opener.c_str(), arguments);
    }
    if (watcher < 0) {
        told(OpenerFailure(kNotRun));
        return;
    }
    TellWhenWatched(client, watcher, std::move(told));
#endif
}

}  // namespace velmorad::screens
