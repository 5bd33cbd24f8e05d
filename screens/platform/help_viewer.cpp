#include "platform/help_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <algorithm>
#include <array>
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

// The row for an answer that no other row names, each table's last.
constexpr int kOtherStatus = -1;

#ifdef Q_OS_WIN
// The program comes installed by its setup or unpacked from the zip.
constexpr const char* kReinstall =
    "Install the program again (or unpack it with its help folder beside velmorad.exe), then "
    "choose Help again.";

struct HelpAdviceRow {
    int status;
    const char* what;
    const char* remedy;
};

// What the shell's answer means, for the notice: it has no program for HTML
// pages, the document is missing, or the program it has could not start.
constexpr std::array kViewerAdvice = {
    HelpAdviceRow{SE_ERR_NOASSOC,
                  "No program to show the help is set up: Windows has no program for HTML pages.",
                  "Install a web browser, or choose one in Windows' settings as the default for "
                  "HTML pages, then choose Help again."},
    HelpAdviceRow{SE_ERR_ASSOCINCOMPLETE,
                  "No program to show the help is set up: Windows' program for HTML pages is not "
                  "set up whole.",
                  "Choose a web browser in Windows' settings as the default for HTML pages, then "
                  "choose Help again."},
    HelpAdviceRow{ERROR_FILE_NOT_FOUND, "No help can be shown: the help document is missing.",
                  kReinstall},
    HelpAdviceRow{ERROR_PATH_NOT_FOUND, "No help can be shown: the help folder is missing.",
                  kReinstall},
    HelpAdviceRow{kOtherStatus,
                  "No help can be shown: the program Windows has for HTML pages could not be "
                  "started.",
                  "Start the web browser by itself to see why it fails, or choose another in "
                  "Windows' settings as the default for HTML pages, then choose Help again."},
};

// Current Windows has no winhelp.exe for velmorad.hlp: the HTML document
// opens in the user's default viewer, in a normal window. The shell's answer:
// above 32 when it opened the document, else what failed.
int StartViewer(const QString& document) {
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
    return static_cast<int>(started);
}

// The documented test of ShellExecute's success.
constexpr int kLastFailure = 32;
#else
// The desktop's opener, which hands the document to the user's viewer.
constexpr const char* kOpener = "xdg-open";

// The watcher's status when the opener could not be run at all.
constexpr int kNotRun = 127;

struct HelpAdviceRow {
    int status;
    const char* what;
    const char* remedy;
    const char* line;  // for standard error, after the status
};

// What the opener's status means, for the notice and standard error
// (xdg-open's statuses: 2 the document is missing, 3 no program is set up
// for it, 4 the program failed).
constexpr std::array kViewerAdvice = {
    HelpAdviceRow{kNotRun, "No help can be shown: the help viewer xdg-open could not be started.",
                  "Install a web browser and the desktop's xdg-utils (which provide xdg-open), "
                  "then choose Help again.",
                  "could not be started"},
    HelpAdviceRow{2, "No help can be shown: xdg-open did not find the help document.",
                  "Install the program again, then choose Help again.",
                  "did not find the help document"},
    HelpAdviceRow{3,
                  "No program to show the help is set up: xdg-open found none to open the help's "
                  "HTML pages.",
                  "Install a web browser (for example firefox-esr or chromium), or set one as the "
                  "desktop's default for web pages, then choose Help again.",
                  "found no program to show the help's HTML pages"},
    HelpAdviceRow{4,
                  "No help can be shown: the web browser that xdg-open started for the help's "
                  "HTML pages failed.",
                  "Start the desktop's web browser by itself to see why it fails (some refuse to "
                  "run as root), or set another web browser as the desktop's default for web "
                  "pages, then choose Help again.",
                  "started a web browser that failed"},
    HelpAdviceRow{kOtherStatus, "No help can be shown: xdg-open failed.",
                  "Install a web browser and the desktop's xdg-utils (which provide xdg-open), "
                  "then choose Help again.",
                  "failed"},
};

#endif

// The table's row for the answer, or its last.
const HelpAdviceRow& AdviceRowOf(int status) {
    const auto row = std::find_if(kViewerAdvice.begin(), kViewerAdvice.end(),
                                  [status](const HelpAdviceRow& r) { return r.status == status; });
    return row != kViewerAdvice.end() ? *row : kViewerAdvice.back();
}

#ifndef Q_OS_WIN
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

// The failure of an opener that ended with a status other than 0.
Failure OpenerFailure(int status) {
    const std::string said = status == kNotRun ? std::string("the help viewer ") + kOpener
                                               : std::string(kOpener) + " ended with status " +
                                                     std::to_string(status) + " and";
    TellOnStandardError(said + " " + AdviceRowOf(status).line + "; no help is shown");
    return HelpFailureOf(status);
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

Failure HelpFailureOf(int status) {
    const HelpAdviceRow& row = AdviceRowOf(status);
    if (row.status == status) {
        return {row.what, row.remedy};
    }
    // An answer no row names is told as it came, for whoever mends the desktop.
    std::string what = row.what;
    what.insert(what.size() - 1, " (status " + std::to_string(status) + ")");
    return {what, row.remedy};
}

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
    const int answer = StartViewer(HelpDocumentPath());
    if (answer > kLastFailure) {
        told({});
        return;
    }
    TellOnStandardError("the help viewer for HTML pages could not be started; no help is shown");
    told(HelpFailureOf(answer));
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
