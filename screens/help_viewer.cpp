#include "help_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>

#include <shellapi.h>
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
    ::ShellExecuteW(nullptr, L"open", document.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
#else
    // An argument list, never a command line for a shell.
    QProcess::startDetached(QStringLiteral("xdg-open"), {HelpDocumentPath()});
#endif
}

}  // namespace velmorad::screens
