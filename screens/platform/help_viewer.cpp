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
#include <QProcess>
#include <QStringList>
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
constexpr const char* kViewerDescription = kOpener;
constexpr const char* kRemedy =
    "Install a web browser and the desktop's xdg-utils (which provide xdg-open), then choose "
    "Help again.";

bool StartViewer(const QString& document) {
    // An argument list, never a command line for a shell.
    return QProcess::startDetached(QString::fromLatin1(kOpener), QStringList{document});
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

Failure StartHelpViewer() {
    // What the viewer does once started is its own affair; only a viewer
    // that cannot be started at all is told.
    if (StartViewer(HelpDocumentPath())) {
        return {};
    }
    TellOnStandardError(std::string("the help viewer ") + kViewerDescription +
                        " could not be started; no help is shown");
    return {std::string("No help can be shown: the help viewer ") + kViewerDescription +
                " could not be started.",
            kRemedy};
}

}  // namespace velmorad::screens
