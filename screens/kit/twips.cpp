#include "kit/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace velmorad::screens {
namespace {

// What a window manager's frame adds around a window's inside, in logical
// pixels: borders each side, and a title bar with its border above. The
// frame is the window manager's, drawn at its own size whatever the layout's
// scale.
constexpr int kFrameBorder = 4;
constexpr int kTitleBar = 32;
constexpr int kFrameWidth = 2 * kFrameBorder;
constexpr int kFrameHeight = kTitleBar + 2 * kFrameBorder;

double FitScale(const QScreen& screen) {
    const QRect available = screen.availableGeometry();
    const double pixelsPerTwip = screen.logicalDotsPerInchY() / kTwipsPerInch;
    const double wide = (available.width() - kFrameWidth) / (kLargestWindow.width * pixelsPerTwip);
    const double high =
        (available.height() - kFrameHeight) / (kLargestWindow.height * pixelsPerTwip);
    return std::clamp(std::min(wide, high), 0.1, 1.0);
}

}  // namespace

double LayoutScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return 1.0;
    }
    static const double scale = FitScale(*screen);
    return scale;
}

QRect PlacedInAvailableArea(QRect inside) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return inside;
    }
    const QRect area = screen->availableGeometry();
    const int lastLeft = area.right() + 1 - kFrameBorder - inside.width();
    const int lastTop = area.bottom() + 1 - kFrameBorder - inside.height();
    if (inside.left() > lastLeft) {
        inside.moveLeft(std::max(lastLeft, area.left() + kFrameBorder));
    }
    if (inside.top() > lastTop) {
        inside.moveTop(std::max(lastTop, area.top() + kTitleBar + kFrameBorder));
    }
    return inside;
}

double DisplayDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() * LayoutScale() : kTwipsPerInch / kTwipsPerPixel;
}

}  // namespace velmorad::screens
