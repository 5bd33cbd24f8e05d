#include "kit/picture_box.h"

#include <QPainter>
#include <QPicture>
#include <QResource>
#include <QtEndian>

#include "kit/picture_replay.h"
#include "kit/twips.h"

namespace velmorad::screens {
namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "the images are stored as a little-endian machine holds them");

// The resource of a picture's image for a box of the given size in pixels of
// a 96-dpi display (as the build names it); an empty size stands for the
// picture's own.
QString ImageResource(const QString& picture, QSize drawn) {
    QString base = picture;
    base.chop(static_cast<qsizetype>(sizeof(".picture") - 1));
    if (!drawn.isEmpty()) {
        base += QStringLiteral(".%1x%2").arg(drawn.width()).arg(drawn.height());
    }
    return base + QStringLiteral(".image");
}

// The image as stored, without a copy where its rows are aligned as QImage
// needs them; a null image where there is none, or it is compressed or cut.
QImage StoredImage(const QString& name) {
    const QResource resource(name);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
        resource.size() < kDrawnImageHeaderBytes) {
        return {};
    }
    const uchar* data = resource.data();
    const auto field = [data](int k) { return qFromLittleEndian<quint32>(data + 4 * k); };
    const auto width = static_cast<int>(field(0));
    const auto height = static_cast<int>(field(1));
    const auto format = static_cast<QImage::Format>(field(2));
    const auto rowBytes = static_cast<qsizetype>(field(3));
    const int pixelBytes = format == kDrawnGreyFormat ? 1 : 4;
    if ((format != kDrawnGreyFormat && format != kDrawnImageFormat) || width <= 0 || height <= 0 ||
        rowBytes < qsizetype{width} * pixelBytes || rowBytes % 4 != 0 ||
        resource.size() != kDrawnImageHeaderBytes + qint64{rowBytes} * height) {
        return {};
    }
    const uchar* pixels = data + kDrawnImageHeaderBytes;
    const QImage stored(pixels, width, height, rowBytes, format);
    const bool aligned = reinterpret_cast<quintptr>(pixels) % alignof(quint32) == 0;
    return aligned ? stored : stored.copy();
}

}  // namespace

PictureBox::PictureBox(const QString& resource, QSize drawnSize, QWidget* parent)
    : QWidget(parent), resource_(resource), drawnSize_(drawnSize) {}

PictureBox::~PictureBox() = default;

QSize PictureBox::drawnSize() const {
    if (!drawnSize_.isEmpty()) {
        return ScaledSize(drawnSize_);
    }
    // An image of the picture's own size knows that size without the picture.
    return ScaledSize(image().isNull() ? picture().boundingRect().size() : image().size());
}

const QImage& PictureBox::image() const {
    if (!image_) {
        image_ = StoredImage(ImageResource(resource_, drawnSize_));
    }
    return *image_;
}

const QPicture& PictureBox::picture() const {
    if (!picture_) {
        picture_ = std::make_unique<QPicture>();
        picture_->load(resource_);
    }
    return *picture_;
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QSize drawn = drawnSize();
    if (painter.device()->devicePixelRatio() == 1.0 && image().size() == drawn) {
        painter.drawImage(0, 0, image());
        return;
    }
    ReplayPicture(painter, picture(), drawn);
}

}  // namespace velmorad::screens
