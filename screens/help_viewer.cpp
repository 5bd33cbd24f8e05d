#include "help_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>
#include <string>
#endif

namespace velmorad::screens {

QString HelpDocumentPath() {
#ifdef Q_OS_WIN
    // The unpacked folder holds the help folder beside the program.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/velmorad.html");
#else
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/velmorad/help/velmorad.html"));
#endif
}

void StartHelpViewer() {
#ifdef Q_OS_WIN
    // Current Windows has no winhelp.exe for velmorad.hlp: the HTML document
    // opens in the user's default viewer, in a normal window.
    const std::wstring document = QDir::toNativeSeparators(HelpDocumentPath()).toStdWString();
    // The shell may hand the document on through COM, which the thread must
    // have; Qt's Windows platform has set it up already, other platforms not.
    const HRESULT com =
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ::ShellExecuteW(nullptr, L"open", document.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com)) {
        ::CoUninitialize();
    }
#else
    // An argument list, never a command line for a shell.
    QProcess::startDetached(QStringLiteral("xdg-open"), {HelpDocumentPath()});
#endif
}

}  // namespace velmorad::screens
