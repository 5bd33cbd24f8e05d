#include "help_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace velmorad::screens {

QString HelpDocumentPath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/velmorad/help/velmorad.html"));
}

void StartHelpViewer() {
    // An argument list, never a command line for a shell.
#ifdef Q_OS_WIN
    QProcess::startDetached(QStringLiteral("winhelp.exe"), {QStringLiteral("velmorad.hlp")});
#else
    QProcess::startDetached(QStringLiteral("xdg-open"), {HelpDocumentPath()});
#endif
}

}  // namespace velmorad::screens
