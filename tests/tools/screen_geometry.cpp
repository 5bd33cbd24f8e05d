// Writes the geometry of every screen as the program builds it, so that the
// scripts that drive the real program from outside (the X11 driver, the
// start-up benchmark, the screenshots) know where to click without a copy
// of the layout. Runs on any Qt platform; the scripts run it on the
// offscreen one, at 96 dpi. One line a screen and one a control, in pixels:
//   SCREEN LEFT TOP WIDTH HEIGHT          the client area on the display
//   SCREEN.CONTROL LEFT TOP WIDTH HEIGHT  a control's box in that client area
// Screens are reached the way a user reaches them, by clicks; e2 through a
// value file that cannot be read, e3 through a print that fails.
#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <fstream>
#include <initializer_list>

#include "kit/screen_window.h"
#include "platform/accessibility.h"
#include "platform/appearance.h"
#include "screen_flow.h"

namespace {

using velmorad::screens::ScreenWindow;

// The screens that exist, by name.
QList<ScreenWindow*> Screens() {
    QList<ScreenWindow*> screens;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* screen = qobject_cast<ScreenWindow*>(widget)) {
            screens << screen;
        }
    }
    std::sort(screens.begin(), screens.end(), [](const ScreenWindow* a, const ScreenWindow* b) {
        return a->objectName() < b->objectName();
    });
    return screens;
}

ScreenWindow* Screen(const QString& name) {
    const QList<ScreenWindow*> screens = Screens();
    const auto found =
        std::find_if(screens.begin(), screens.end(),
                     [&name](const ScreenWindow* screen) { return screen->objectName() == name; });
    return found == screens.end() ? nullptr : *found;
}

// Clicks "screen.control" on each of the screens in turn; false where one is missing.
bool Click(std::initializer_list<const char*> controls) {
    for (const char* control : controls) {
        const QString event = QString::fromLatin1(control);
        const ScreenWindow* screen = Screen(event.section(u'.', 0, 0));
        auto* button = screen
                           ? screen->client()->findChild<QAbstractButton*>(event.section(u'.', 1))
                           : nullptr;
        if (!button) {
            QTextStream(stderr) << "screen_geometry: no " << event << '\n';
            return false;
        }
        button->click();
    }
    return true;
}

void Write(QTextStream& out, const QString& name, const QRect& box) {
    out << name << ' ' << box.x() << ' ' << box.y() << ' ' << box.width() << ' ' << box.height()
        << '\n';
}

void WriteScreen(QTextStream& out, const ScreenWindow& screen) {
    const QWidget* client = screen.client();
    Write(out, screen.objectName(),
          QRect(screen.geometry().topLeft() + client->pos(), client->size()));
    for (const QWidget* control : client->findChildren<QWidget*>()) {
        if (!control->objectName().isEmpty()) {
            Write(out, screen.objectName() + u'.' + control->objectName(),
                  QRect(control->mapTo(client, QPoint(0, 0)), control->size()));
        }
    }
}

velmorad::screens::FlowPlatform Platform(const QTemporaryDir& directory) {
    using velmorad::screens::ToldFailure;
    return {.printScreen =
                [](QWidget&, const ToldFailure& told) {
                    told({"The screen was not printed.", "Try again."});
                },
            .startHelpViewer = [](QWidget&, const ToldFailure& told) { told({}); },
            .endProgram = [](int) {},
            .valueDirectory = directory.path().toStdString()};
}

}  // namespace

int main(int argc, char* argv[]) {
    velmorad::screens::PrepareApplication();
    QApplication app(argc, argv);
    velmorad::screens::ApplyAppearance(app);
    QTextStream out(stdout);
    {
        const QTemporaryDir empty;
        velmorad::screens::ScreenFlow run(Platform(empty));
        run.start();
        // Calculate with nothing entered brings up e1, Print Form e3.
        if (!Click({"c_open.Command1", "config.Command1", "micro.Command4", "e1.Command1",
                    "micro.Command3", "e3.Command1", "micro.Command1", "config.Command2",
                    "embed.Command1", "config.Command3"})) {
            return 1;
        }
        for (const ScreenWindow* screen : Screens()) {
            WriteScreen(out, *screen);
        }
    }

    const QTemporaryDir unreadable;
    std::ofstream(unreadable.filePath(QStringLiteral("velmorad.dat")).toStdString(),
                  std::ios::binary)
        .write("\0\r\n", 3);
    velmorad::screens::ScreenFlow run(Platform(unreadable));
    run.start();
    // e2 tells on standard error why it is shown, apart from the geometry on
    // standard output.
    const bool shown = Click({"c_open.Command1", "config.Command4"});
    const ScreenWindow* notSaved = Screen(QStringLiteral("e2"));
    if (!shown || !notSaved) {
        return 1;
    }
    WriteScreen(out, *notSaved);
    return 0;
}
