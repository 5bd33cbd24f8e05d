#include "picture_box.h"

#include <QPainter>
#include <QSvgRenderer>

namespace velmorad::screens {

PictureBox::PictureBox(const QString& resource, QSize drawnSize, QWidget* parent)
    : QWidget(parent), renderer_(new QSvgRenderer(resource, this)), drawnSize_(drawnSize) {
    if (drawnSize_.isEmpty()) {
        drawnSize_ = renderer_->defaultSize();
    }
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer_->render(&painter, QRectF(QPointF(0, 0), drawnSize_));
}

}  // namespace velmorad::screens
