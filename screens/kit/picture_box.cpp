#include "kit/picture_box.h"

#include <QPainter>
#include <QPicture>

#include "kit/twips.h"

namespace velmorad::screens {

PictureBox::PictureBox(const QString& resource, QSize drawnSize, QWidget* parent)
    : QWidget(parent), resource_(resource), drawnSize_(drawnSize) {}

PictureBox::~PictureBox() = default;

QSize PictureBox::drawnSize() const {
    return ScaledSize(drawnSize_.isEmpty() ? picture().boundingRect().size() : drawnSize_);
}

const QPicture& PictureBox::picture() const {
    if (!picture_) {
        picture_ = std::make_unique<QPicture>();
        picture_->load(resource_);
    }
    return *picture_;
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    const QRect own = picture().boundingRect();
    if (own.isEmpty()) {
        return;
    }
    // The recorded painter calls are replayed under a scale, so the picture
    // stays vector-sharp at every size and display density.
    const QSize drawn = drawnSize();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(static_cast<qreal>(drawn.width()) / own.width(),
                  static_cast<qreal>(drawn.height()) / own.height());
    painter.drawPicture(0, 0, picture());
}

}  // namespace velmorad::screens
