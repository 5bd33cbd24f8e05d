#pragma once

#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>

class QPicture;

namespace velmorad::screens {

// A picture box: draws one vector picture from the box's top-left corner,
// clipped to the box, crisp at any display density. At a device pixel ratio
// of 1 and the size its image was made for at build time, it draws that
// image instead, the same pixels without replaying the vectors.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    // resource: a recorded picture; drawnSize in pixels of a
    // 96-dpi display, an empty size draws the picture at its own size.
    // Denser displays scale both alike.
    PictureBox(const QString& resource, QSize drawnSize, QWidget* parent);
    ~PictureBox() override;

    [[nodiscard]] QSize drawnSize() const;
    [[nodiscard]] const QString& resource() const { return resource_; }
    // The image made at build time for this box, or a null image.
    [[nodiscard]] const QImage& image() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The picture and the image are loaded when first needed, mostly the
    // first painting, so that building a screen does not delay its window;
    // the picture only where the image does not serve.
    const QPicture& picture() const;

    QString resource_;
    QSize drawnSize_;
    mutable std::unique_ptr<QPicture> picture_;
    mutable std::optional<QImage> image_;
};

}  // namespace velmorad::screens
