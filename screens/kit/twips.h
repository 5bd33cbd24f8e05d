#pragma once

#include <QRect>
#include <QSize>

namespace velmorad::screens {

// Screen geometry is stated in twips (1/1440 inch): 15 twips to a pixel of a
// 96-dpi display. Every conversion to pixels goes through here, at the
// logical DPI at which Qt sets text in points, so that boxes and their
// captions grow together: one Qt unit a pixel at 96 dpi, and more where Qt's
// own scaling is switched off on a denser display.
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

// The logical DPI of the primary screen (96 when there is none).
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
