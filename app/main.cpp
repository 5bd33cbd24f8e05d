#include <QApplication>

#include "appearance.h"
#include "screen_flow.h"
#ifdef Q_OS_WIN
#include "session_end.h"
#endif

int main(int argc, char* argv[]) {
#ifdef Q_OS_WIN
    // Qt's own FreeType rasteriser places glyphs at the faces' design widths,
    // as on Linux, where GDI rounds each to whole pixels and narrows the
    // small captions; the caller may still choose otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
    }
#endif
    QApplication app(argc, argv);
    velmorad::screens::ApplyAppearance(app);
    velmorad::screens::ScreenFlow flow(velmorad::screens::SystemPlatform());
#ifdef Q_OS_WIN
    // A log-off or shut-down ends the run as closing the visible screen does.
    velmorad::screens::SessionEndFilter sessionEnd([&flow] { flow.endOnRequest(); });
    app.installNativeEventFilter(&sessionEnd);
#endif
    flow.start();
    return QApplication::exec();
}
