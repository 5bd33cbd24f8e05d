#include <QApplication>

#include "platform/accessibility.h"
#include "platform/appearance.h"
#include "platform/desktop_link.h"
#include "platform/process_start.h"
#include "screen_flow.h"
#ifdef Q_OS_WIN
#include "platform/session_end.h"
#else
#include "platform/end_signals.h"
#endif

int main(int argc, char* argv[]) {
    velmorad::screens::PrepareProcess();
    velmorad::screens::PrepareApplication();
    // The program takes no arguments, and Qt is handed none of them either:
    // its own options (-platform, -style, -display, -reverse ...) would
    // otherwise change where and how the screens appear, or hide them.
    int qtArgumentCount = argc > 0 ? 1 : 0;
    const auto app = velmorad::screens::OpenDisplay(qtArgumentCount, argv);
    velmorad::screens::ApplyAppearance(*app);
    velmorad::screens::InstallAccessibleRoles();
    velmorad::screens::ScreenFlow flow(velmorad::screens::SystemPlatform());
    // The display going away ends the run as closing the visible screen
    // does, with no window left to wait for the user.
    velmorad::screens::WatchDisplayLoss([&flow] { flow.endWithoutDisplay(); });
    // So does the end of the desktop session that the session manager asks for.
    velmorad::screens::QuitRequestFilter sessionQuit([&flow] { return flow.takeEndRequest(); });
    app->installEventFilter(&sessionQuit);
#ifdef Q_OS_WIN
    // A log-off or shut-down ends the run as closing the visible screen does.
    velmorad::screens::SessionEndFilter sessionEnd([&flow] { flow.endOnRequest(); });
    app->installNativeEventFilter(&sessionEnd);
#else
    // A logout, a closed terminal or kill ends the run as closing the
    // visible window would, so that the entries are kept.
    velmorad::screens::EndSignals endSignals;
    QObject::connect(&endSignals, &velmorad::screens::EndSignals::received, &flow,
                     &velmorad::screens::ScreenFlow::endOnRequest);
#endif
    flow.start();
    return QApplication::exec();
}
