// The recorded pictures draw as their SVG sources do, at every scale: the
// recording keeps the vectors (no bitmap is scaled up) and the text's faces.
// Needs QtSvg, so it runs on the build machine only.

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include "flow_harness.h"
#include "picture_box.h"

namespace velmorad::screens::testing {
namespace {

QImage Transparent(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The share of pixels whose channels differ by more than a rounding step.
double DifferingShare(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            differing += most > 16 ? 1 : 0;
        }
    }
    return static_cast<double>(differing) / (a.width() * a.height());
}

class ArtworkTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictureDrawsAsItsSource_data();
    void pictureDrawsAsItsSource();
};

void ArtworkTest::pictureDrawsAsItsSource_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("scale");
    for (const char* name :
         {"logo", "banner", "warning", "microstrip", "embedded_microstrip", "stripline"}) {
        for (const double scale : {0.5, 1.0, 1.37, 3.0}) {
            QTest::addRow("%s at %gx", name, scale) << QString::fromLatin1(name) << scale;
        }
    }
}

void ArtworkTest::pictureDrawsAsItsSource() {
    QFETCH(QString, name);
    QFETCH(double, scale);
    QSvgRenderer source(QStringLiteral(VELMORAD_ASSETS_DIR "/") + name + QStringLiteral(".svg"));
    QVERIFY(source.isValid());
    const QSize size = (QSizeF(source.defaultSize()) * scale).toSize();

    const QString recorded = QStringLiteral(":/assets/") + name + QStringLiteral(".picture");
    QCOMPARE(PictureBox(recorded, {}, nullptr).drawnSize(), source.defaultSize());
    PictureBox box(recorded, size, nullptr);
    box.resize(size);
    QImage replayed = Transparent(size);
    box.render(&replayed, {}, {}, QWidget::DrawChildren);

    QImage expected = Transparent(size);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing);
    source.render(&painter, QRectF(QPointF(0, 0), size));
    painter.end();

    const double differing = DifferingShare(replayed, expected);
    QVERIFY2(differing < 0.001,
             qPrintable(QStringLiteral("%1 of the pixels differ").arg(differing)));
}

}  // namespace
}  // namespace velmorad::screens::testing

int main(int argc, char* argv[]) {
    return velmorad::screens::testing::RunGuiTest<velmorad::screens::testing::ArtworkTest>(argc,
                                                                                           argv);
}

#include "artwork_test.moc"
