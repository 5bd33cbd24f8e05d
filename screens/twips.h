#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace velmorad::screens {

// Screen geometry is stated in twips (1/1440 inch). At 15 twips to a pixel of
// a 96-dpi display a twip value becomes one Qt device-independent pixel
// unit, which Qt scales itself on high-density displays.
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

constexpr int ToPixels(int twips) {
    return twips / kTwipsPerPixel;
}

inline QPoint ToPixels(TwipPoint point) {
    return {ToPixels(point.left), ToPixels(point.top)};
}

inline QRect ToPixels(TwipRect rect) {
    return {ToPixels(rect.left), ToPixels(rect.top), ToPixels(rect.width), ToPixels(rect.height)};
}

inline QSize PixelSize(TwipRect rect) {
    return {ToPixels(rect.width), ToPixels(rect.height)};
}

}  // namespace velmorad::screens
