// The least a Qt Widgets program does to put up a window like the opening
// screen's: the same size, place and kind of title, and one line of text, as
// any window that says something has (so the font system starts in both).
// Its start-up time and memory are what the program is measured against; a click
// anywhere in it ends it, the counterpart of the program's "Quit", and the
// same way: exit(), not quit(), which would first close every window.
//   velmorad_floor LEFT TOP WIDTH HEIGHT   the opening screen's client area, in pixels
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

class FloorWindow : public QWidget {
protected:
    void mouseReleaseEvent(QMouseEvent* /*event*/) override { QCoreApplication::exit(0); }
};

// The four whole numbers of the arguments, or nothing.
std::optional<QRect> AreaOf(int argc, char* argv[]) {
    std::array<int, 4> numbers{};
    if (argc != 1 + static_cast<int>(numbers.size())) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const char* text = argv[i + 1];
        const char* end = text + std::strlen(text);
        const auto [stop, error] = std::from_chars(text, end, numbers[i]);
        if (error != std::errc() || stop != end) {
            return std::nullopt;
        }
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const std::optional<QRect> area = AreaOf(argc, argv);
    if (!area) {
        std::fputs("usage: velmorad_floor LEFT TOP WIDTH HEIGHT\n", stderr);
        return 2;
    }
    FloorWindow window;
    window.setWindowTitle(QStringLiteral("Velmorad floor"));
    window.setFixedSize(area->size());
    window.setGeometry(*area);
    const QLabel line(QStringLiteral("A bare window with one line of text"), &window);
    window.show();
    return QApplication::exec();
}
