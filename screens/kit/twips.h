#pragma once

#include <QRect>
#include <QSize>

namespace velmorad::screens {

// Screen geometry is stated in twips (1/1440 inch): 15 twips to a pixel of a
// 96-dpi display. Every conversion to pixels goes through here, at the
// logical DPI at which Qt sets text in points, so that boxes and their
// captions grow together: one Qt unit a pixel at 96 dpi, and more where Qt's
// own scaling is switched off on a denser display; less where the screen is
// too small for the layout (LayoutScale).
inline constexpr int kTwipsPerPixel = 15;
inline constexpr double kTwipsPerInch = 1440.0;

struct TwipPoint {
    int left;
    int top;
};

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

struct TwipSize {
    int width;
    int height;
};

// The largest window the screens show, its inside with its menu bar: the
// calculator screens' height and the opening screen's width.
inline constexpr TwipSize kLargestWindow{9075, 6900};

// The one factor by which every length and font of the screens is drawn:
// 1, or less where the largest window and a frame around it would not fit
// the primary screen's available area (a small screen at a large scale
// factor), so that every window is shown whole. Fixed at the first call
// once the display is open.
[[nodiscard]] double LayoutScale();

// A window's inside (menu bar included) where it is stated, or, where it or
// its frame would reach past the primary screen's available area on the
// right or below, moved left or up into it.
[[nodiscard]] QRect PlacedInAvailableArea(QRect inside);

// The logical DPI of the primary screen (96 when there is none), times the
// layout's scale.
[[nodiscard]] double DisplayDpi();

[[nodiscard]] inline int ToPixels(int twips) {
    return static_cast<int>(twips * DisplayDpi() / kTwipsPerInch);
}

inline QRect ToPixels(TwipRect rect) {
    return {ToPixels(rect.left), ToPixels(rect.top), ToPixels(rect.width), ToPixels(rect.height)};
}

inline QSize PixelSize(TwipRect rect) {
    return {ToPixels(rect.width), ToPixels(rect.height)};
}

// A size given in pixels of a 96-dpi display, as pictures are.
inline QSize ScaledSize(QSize pixelsAt96) {
    return {ToPixels(pixelsAt96.width() * kTwipsPerPixel),
            ToPixels(pixelsAt96.height() * kTwipsPerPixel)};
}

// A length on the display in inches.
[[nodiscard]] inline double ToInches(int pixels) {
    return pixels / DisplayDpi();
}

}  // namespace velmorad::screens
