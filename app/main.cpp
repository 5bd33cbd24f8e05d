#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/accessibility.h"
#include "platform/appearance.h"
#include "platform/desktop_link.h"
#include "platform/end_requests.h"
#include "platform/font_warm_up.h"
#include "platform/process_start.h"
#include "platform/screen_printer.h"
#include "screen_flow.h"

namespace {

// How long the end of a run waits for a page still being printed.
constexpr int kPrintEndMilliseconds = 2000;

}  // namespace

int main(int argc, char* argv[]) {
    velmorad::screens::PrepareProcess();
    velmorad::screens::PrepareApplication();
    // The program takes no arguments, and Qt is handed none of them either:
    // its own options (-platform, -style, -display, -reverse ...) would
    // otherwise change where and how the screens appear, or hide them.
    int qtArgumentCount = argc > 0 ? 1 : 0;
    const auto app = velmorad::screens::OpenDisplay(qtArgumentCount, argv);
    const velmorad::screens::FontWarmUp fonts;
    velmorad::screens::ApplyAppearance(*app);
    velmorad::screens::InstallAccessibleRoles();
    velmorad::screens::ScreenFlow flow(velmorad::screens::SystemPlatform());
    // The display going away ends the run as closing the visible screen
    // does, with no window left to wait for the user.
    velmorad::screens::WatchDisplayLoss([&flow] { flow.endWithoutDisplay(); });
    // So does the end of the desktop session that the session manager asks for.
    velmorad::screens::QuitRequestFilter sessionQuit([&flow] { return flow.takeEndRequest(); });
    app->installEventFilter(&sessionQuit);
    // A logout, a log-off, a closed terminal or kill ends the run as closing
    // the visible window would, so that the entries are kept.
    const auto endRequests =
        velmorad::screens::WatchEndRequests(*app, [&flow] { flow.endOnRequest(); });
    flow.start();
    const int status = QApplication::exec();
    // The entries are saved by now. A page still on its way gets a moment to
    // reach its print server; one waiting for a server that does not answer
    // keeps the process no longer, and Qt's print support is not torn down
    // under it.
    if (!velmorad::screens::FinishPrints(kPrintEndMilliseconds)) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
