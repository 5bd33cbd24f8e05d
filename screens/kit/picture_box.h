#pragma once

#include <QWidget>
#include <memory>

class QPicture;

namespace velmorad::screens {

// A picture box: draws one vector picture from the box's top-left corner,
// clipped to the box, crisp at any display density.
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The picture is loaded when first needed, mostly its first painting, so
    // that building a screen does not delay its window.
    const QPicture& picture() const;

    QString resource_;
    QSize drawnSize_;
    mutable std::unique_ptr<QPicture> picture_;
};

}  // namespace velmorad::screens
