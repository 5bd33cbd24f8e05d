#include <QApplication>

#include "accessibility.h"
#include "appearance.h"
#include "screen_flow.h"

int main(int argc, char* argv[]) {
    velmorad::screens::PrepareApplication();
    QApplication app(argc, argv);
    velmorad::screens::ApplyAppearance(app);
    velmorad::screens::InstallAccessibleRoles();
    velmorad::screens::ScreenFlow flow(velmorad::screens::SystemPlatform());
    flow.start();
    return QApplication::exec();
}
