// The least a Qt Widgets program does to put up a window like the opening
// screen's: the same size, place and kind of title, and nothing inside. Its
// start-up time and memory are what the program is measured against; a click
// anywhere in it ends it, the counterpart of the program's "Quit", and the
// same way: exit(), not quit(), which would first close every window.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {

// The opening screen's client area, in pixels: (105, 390) and 9075 x 5625 twips.
constexpr QRect kOpeningArea(7, 26, 605, 375);

class FloorWindow : public QWidget {
protected:
    void mouseReleaseEvent(QMouseEvent* /*event*/) override { QCoreApplication::exit(0); }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FloorWindow window;
    window.setWindowTitle(QStringLiteral("Velmorad floor"));
    window.setFixedSize(kOpeningArea.size());
    window.setGeometry(kOpeningArea);
    window.show();
    return QApplication::exec();
}
