/*
 * Paints one SVG resource and gives the widget the name and description that screen readers read.
 * The renderer is made on first use and then kept.
 */
#include "picture_box.h"

#include <QPainter>
#include <QSvgRenderer>

#include "artwork.h"
#include "twips.h"

namespace velmorad::screens {

PictureBox::PictureBox(const QString& resource, QSize drawnSize, QWidget* parent)
    : QWidget(parent), resource_(resource), drawnSize_(drawnSize) {
    const artwork::Words& words = artwork::WordsFor(resource.toStdString());
    setAccessibleName(QString::fromUtf8(words.name));
    setAccessibleDescription(QString::fromUtf8(words.description));
}

PictureBox::~PictureBox() = default;

QSize PictureBox::drawnSize() const {
    // An empty size asks the renderer, which may load the picture here. Qt counts a size as empty
    // when either side is zero or less, so 0 by 120 also falls back.
    return ScaledSize(drawnSize_.isEmpty() ? renderer().defaultSize() : drawnSize_);
}

QSvgRenderer& PictureBox::renderer() const {
    if (!renderer_) {
        renderer_ = std::make_unique<QSvgRenderer>(resource_);
    }
    return *renderer_;
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer().render(&painter, QRectF(QPointF(0, 0), drawnSize()));
}

}  // namespace velmorad::screens
