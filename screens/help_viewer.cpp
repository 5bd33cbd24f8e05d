#include "help_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <iostream>

namespace velmorad::screens {

QString HelpDocumentPath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/velmorad/help/velmorad.html"));
}

void StartHelpViewer() {
    // An argument list, never a command line for a shell.
#ifdef Q_OS_WIN
    const QString viewer = QStringLiteral("winhelp.exe");
    const QStringList arguments{QStringLiteral("velmorad.hlp")};
#else
    const QString viewer = QStringLiteral("xdg-open");
    const QStringList arguments{HelpDocumentPath()};
#endif
    // What the viewer does once started is its own affair; only a viewer
    // that cannot be started at all is told.
    if (!QProcess::startDetached(viewer, arguments)) {
        std::cerr << "velmorad: the help viewer " << viewer.toStdString()
                  << " could not be started; no help is shown\n";
    }
}

}  // namespace velmorad::screens
