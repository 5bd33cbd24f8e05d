#pragma once

// How a recorded picture is drawn into a box, shared by the picture boxes
// and the build step that makes their images, so that the two give the same
// pixels; and the form of those images. Needs QtGui alone.

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QSize>

namespace velmorad::screens {

// Replays the picture's painter calls scaled to the drawn size from the
// painter's origin, smoothed: vector-sharp at every size and density.
inline void ReplayPicture(QPainter& painter, const QPicture& picture, QSize drawn) {
    const QRect own = picture.boundingRect();
    if (own.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(static_cast<qreal>(drawn.width()) / own.width(),
                  static_cast<qreal>(drawn.height()) / own.height());
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

// A picture drawn at build time for one box size at a device pixel ratio of
// 1, as four 32-bit little-endian numbers (width, height, the QImage format,
// the bytes of a row) and then its rows, as QImage keeps them in memory on a
// little-endian machine, each padded to a multiple of four bytes, so that the
// image is drawn straight from where it is stored. An opaque grey picture
// (as all of them are) is kept in one byte a pixel, others in premultiplied
// ARGB.
inline constexpr QImage::Format kDrawnImageFormat = QImage::Format_ARGB32_Premultiplied;
inline constexpr QImage::Format kDrawnGreyFormat = QImage::Format_Grayscale8;
inline constexpr int kDrawnImageHeaderBytes = 16;

}  // namespace velmorad::screens
