#pragma once

#include <QWidget>

class QSvgRenderer;

namespace velmorad::screens {

// A picture box: draws one vector picture from the box's top-left corner,
// clipped to the box, crisp at any display density.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    // drawnSize in pixels; an empty size draws the picture at its own size.
    PictureBox(const QString& resource, QSize drawnSize, QWidget* parent);

    [[nodiscard]] QSize drawnSize() const { return drawnSize_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer* renderer_;
    QSize drawnSize_;
};

}  // namespace velmorad::screens
