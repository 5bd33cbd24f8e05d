// The recorded pictures draw as their SVG sources do, at every scale: the
// recording keeps the vectors (no bitmap is scaled up) and the text's faces.
// Needs QtSvg, so it runs on the build machine only.

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

#include "artwork.h"
#include "flow_harness.h"
#include "kit/picture_box.h"
#include "kit/picture_replay.h"

namespace velmorad::screens::testing {
namespace {

QImage Transparent(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// How two images of one size differ: the pixels with a channel apart by
// more than the given steps, and the largest step apart of any channel.
struct Difference {
    int differing = 0;
    int most = 0;
};
Difference Compare(const QImage& a, const QImage& b, int steps) {
    Difference difference;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int apart =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            difference.differing += apart > steps ? 1 : 0;
            difference.most = std::max(difference.most, apart);
        }
    }
    return difference;
}

// The share of pixels whose channels differ by more than a rounding step.
double DifferingShare(const QImage& a, const QImage& b) {
    constexpr int kRoundingSteps = 16;
    return static_cast<double>(Compare(a, b, kRoundingSteps).differing) / (a.width() * a.height());
}

// Starts a run and shows each main screen once (each calculator screen, and
// back to the chooser); what went wrong, or nothing.
QString ShowEveryMainScreen(FlowHarness& run) {
    run.startRun();
    QStringList events{kAgree};
    for (const CalculatorScreenEntry& calculator : kCalculatorScreens) {
        const QString name = QString::fromLatin1(calculator.layout->name);
        events << ChooserButton(name) << name + QStringLiteral(".Command1");
    }
    return run.play(events);
}

class ArtworkTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictureDrawsAsItsSource_data();
    void pictureDrawsAsItsSource();
    void warningSaysWhatReadersHear();
    void everyPictureShownHasItsOwnWords();
    void screensDrawTheirImagesAsTheVectors();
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

// The texts of an SVG's text elements, in document order.
QStringList SvgTexts(const QString& file) {
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList texts;
    QXmlStreamReader svg(&source);
    while (svg.readNextStartElement() || !svg.atEnd()) {
        if (svg.isStartElement() && svg.name() == QLatin1String("text")) {
            texts << svg.readElementText().simplified();
        } else {
            svg.readNext();
        }
    }
    return texts;
}

// The warning is drawn from its SVG and told to screen readers from
// artwork.h: the two say the same.
void ArtworkTest::warningSaysWhatReadersHear() {
    const QStringList lines = SvgTexts(QStringLiteral(VELMORAD_ASSETS_DIR "/warning.svg"));
    QVERIFY(lines.size() > 1);
    const QString drawn = lines.first() + QStringLiteral(". ") + lines.mid(1).join(u' ');
    QCOMPARE(drawn, QString::fromUtf8(artwork::kWarningText));
}

// Every picture of every screen is told by its own words; a picture without
// them would be told by none.
void ArtworkTest::everyPictureShownHasItsOwnWords() {
    QCOMPARE(artwork::WordsFor(":/assets/no-such.picture").name, artwork::kNoWords.name);
    FlowHarness run;
    const QString played = ShowEveryMainScreen(run);
    QVERIFY2(played.isEmpty(), qPrintable(played));
    for (const QString& screen : kMainScreens) {
        const ScreenWindow* window = run.window(screen);
        QVERIFY2(window, qPrintable(screen));
        for (const PictureBox* picture : window->findChildren<PictureBox*>()) {
            QVERIFY2(!picture->accessibleName().isEmpty(),
                     qPrintable(screen + u'.' + picture->objectName()));
        }
    }
}

// At a device pixel ratio of 1 every screen draws each picture from the image
// made for its box at build time, and looks as it would with the vectors
// replayed: each screen's client area as drawn, against the same with every
// box's area painted over by the replay. Only anti-aliased edge pixels may
// differ, by a rounding step or two of blending an image instead of drawing
// onto the screen.
void ArtworkTest::screensDrawTheirImagesAsTheVectors() {
    constexpr int kFewPixels = 16;
    constexpr int kFewSteps = 4;  // of 255
    FlowHarness run;
    const QString played = ShowEveryMainScreen(run);
    QVERIFY2(played.isEmpty(), qPrintable(played));
    for (const QString& screen : kMainScreens) {
        ScreenWindow* window = run.window(screen);
        QVERIFY2(window, qPrintable(screen));
        QWidget& client = *window->client();
        const QImage drawn = client.grab().toImage().convertToFormat(kDrawnImageFormat);
        QCOMPARE(drawn.devicePixelRatio(), 1.0);
        QImage replayed = drawn;
        QPainter painter(&replayed);
        for (const PictureBox* box : client.findChildren<PictureBox*>()) {
            const QString where = screen + u'.' + box->objectName();
            QVERIFY2(!box->image().isNull(), qPrintable(where + QStringLiteral(" has no image")));
            QCOMPARE(box->image().size(), box->drawnSize());
            const QRect area(box->mapTo(&client, QPoint(0, 0)), box->size());
            painter.fillRect(area, client.palette().window());
            painter.save();
            painter.setClipRect(area);
            painter.translate(area.topLeft());
            QPicture picture;
            QVERIFY(picture.load(box->resource()));
            ReplayPicture(painter, picture, box->drawnSize());
            painter.restore();
        }
        painter.end();
        const auto [differing, most] = Compare(drawn, replayed, 0);
        qInfo("%s: %d of %d pixels differ, by at most %d steps", qPrintable(screen), differing,
              drawn.width() * drawn.height(), most);
        QVERIFY2(differing <= kFewPixels && most <= kFewSteps, qPrintable(screen));
    }
}

}  // namespace
}  // namespace velmorad::screens::testing

int main(int argc, char* argv[]) {
    return velmorad::screens::testing::RunGuiTest<velmorad::screens::testing::ArtworkTest>(argc,
                                                                                           argv);
}

#include "artwork_test.moc"
