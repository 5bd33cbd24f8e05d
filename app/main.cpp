#include <QApplication>

#include "accessibility.h"
#include "appearance.h"
#include "end_signals.h"
#include "screen_flow.h"

int main(int argc, char* argv[]) {
    velmorad::screens::PrepareApplication();
    QApplication app(argc, argv);
    velmorad::screens::ApplyAppearance(app);
    velmorad::screens::InstallAccessibleRoles();
    velmorad::screens::ScreenFlow flow(velmorad::screens::SystemPlatform());
    // A logout, a closed terminal or kill ends the run as closing the
    // visible window would, so that the entries are kept.
    velmorad::screens::EndSignals endSignals;
    QObject::connect(&endSignals, &velmorad::screens::EndSignals::received, &flow,
                     &velmorad::screens::ScreenFlow::endOnRequest);
    flow.start();
    return QApplication::exec();
}
