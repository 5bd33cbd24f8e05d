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
// 1: its width and height as two 32-bit little-endian numbers, then its
// pixels, premultiplied ARGB, row by row, as QImage keeps them in memory on
// a little-endian machine, so that the image is drawn straight from where
// it is stored.
inline constexpr QImage::Format kDrawnImageFormat = QImage::Format_ARGB32_Premultiplied;
inline constexpr int kDrawnImageHeaderBytes = 8;
}  // namespace velmorad::screens
