// The fixed layout as it comes out on the display: every caption fits its
// box with the program's fonts, windows sit where they belong and hold their
// controls unclipped, and the keyboard walks the controls in order.

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <optional>

#include "flow_harness.h"
#include "kit/picture_box.h"

namespace velmorad::screens::testing {
namespace {

using namespace Qt::StringLiterals;

// The longest of e3's texts: a print server that refuses the job.
const Failure kRefusedPrint{
    "The screen was not printed: the printer \"velmorad-pdf\" refused it (Destination "
    "\"velmorad-pdf\" is not accepting jobs.).",
    "Let the printer accept jobs again in the system's printer settings, or make another printer "
    "the default, then press Print Form again."};

// Runs the program up to the screen's first showing.
ScreenWindow* Reach(FlowHarness& run, const QString& screen) {
    run.print = [](QWidget&) { return kRefusedPrint; };
    run.startRun();
    QStringList events;
    if (screen != u"c_open"_s) {
        events << kAgree;
    }
    if (CalculatorNamed(screen)) {
        events << ChooserButton(screen);
    }
    if (screen == u"e1"_s) {
        events << ChooserButton(u"micro"_s) << u"micro.Command4"_s;
    }
    if (screen == u"e3"_s) {
        events << ChooserButton(u"micro"_s) << u"micro.Command3"_s;
    }
    if (screen == u"e2"_s) {
        events << u"config.Command4"_s;  // over the file of StartFile()
    }
    const CapturedErrors notSaved;  // e2's line on standard error
    const QString played = run.play(events);
    return played.isEmpty() ? run.window(screen) : nullptr;
}

// The value file a run starts from to reach the screen: e2 is only reached
// through a file that cannot be read, here one with NUL bytes.
QByteArray StartFile(const QString& screen) {
    return screen == u"e2"_s ? QByteArray("\0\r\n", 3) : kNoFile;
}

// Every screen that is ever displayed.
QStringList DisplayedScreens() {
    QStringList displayed = kScreenNames;
    displayed.removeOne(QString::fromLatin1(ScreenName(ScreenId::CEnd)));
    return displayed;
}

void AddScreenRows() {
    QTest::addColumn<QString>("screen");
    for (const QString& name : DisplayedScreens()) {
        QTest::newRow(qPrintable(name)) << name;
    }
}

// Where the caption's ink lands when drawn into the room as the style draws
// it, unclipped: drawn for real, so that line breaks, alignment and the
// faces substituted for the pinned one are Qt's own.
QRect InkOf(const QString& caption, const QFont& font, const QRect& room, int flags) {
    const int margin = room.height() + 40;  // room for any overflow
    QImage canvas(room.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(margin, margin), room.size()), flags | Qt::TextDontClip, caption);
    painter.end();
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(canvas.pixel(x, y)) > 96) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink.translated(room.topLeft() - QPoint(margin, margin));
}

// A caption with the room its box gives the text and the way its style
// lays the text out.
struct Caption {
    QString text;
    QRect room;
    int flags;
};

// The caption of a label, button or option; nothing for other controls.
std::optional<Caption> CaptionOf(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return Caption{label->text(), label->contentsRect(),
                       int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0)};
    }
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    if (!button) {
        return std::nullopt;
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (qobject_cast<const QRadioButton*>(button)) {
        return Caption{
            option.text,
            button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button),
            Qt::AlignLeft | Qt::AlignVCenter};
    }
    return Caption{option.text,
                   button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button),
                   Qt::AlignCenter};
}

QList<QAction*> MenuTitles(const ScreenWindow& screen) {
    return screen.helpAction() ? screen.menuBar()->actions() : QList<QAction*>();
}

QStringList Captions(const ScreenWindow& screen) {
    QStringList captions{screen.windowTitle()};
    for (const QWidget* control : screen.client()->findChildren<QWidget*>()) {
        if (const std::optional<Caption> caption = CaptionOf(*control)) {
            captions << caption->text;
        }
    }
    for (const QAction* title : MenuTitles(screen)) {
        captions << title->text();
    }
    return captions;
}

// The control that holds the keyboard focus within the screen.
QString Focused(const ScreenWindow& screen) {
    const QWidget* focused = screen.focusWidget();
    return focused ? focused->objectName() : QString();
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QuietenOffscreenNotes(); }
    void init() { FailOnWarnings(); }

    void captionsFitTheirBoxes_data() { AddScreenRows(); }
    void captionsFitTheirBoxes();
    void windowsHoldTheirClientAreas_data();
    void windowsHoldTheirClientAreas();
    void controlsFollowTheConventions_data() { AddScreenRows(); }
    void controlsFollowTheConventions();
    void tabWalksTheShownControls_data();
    void tabWalksTheShownControls();
};

void LayoutTest::captionsFitTheirBoxes() {
    QFETCH(QString, screen);
    FlowHarness run(StartFile(screen));
    const ScreenWindow* window = Reach(run, screen);
    QVERIFY(window);

    QStringList clipped;
    for (const QWidget* control : window->client()->findChildren<QWidget*>()) {
        const std::optional<Caption> caption = CaptionOf(*control);
        if (!caption || caption->text.isEmpty()) {
            continue;
        }
        const QRect ink = InkOf(caption->text, control->font(), caption->room, caption->flags);
        if (!caption->room.contains(ink)) {
            const auto box = [](const QRect& rect) {
                return u"%1x%2 at (%3,%4)"_s.arg(rect.width())
                    .arg(rect.height())
                    .arg(rect.x())
                    .arg(rect.y());
            };
            clipped << u"%1 \"%2\": ink %3 in room %4"_s.arg(control->objectName(), caption->text,
                                                             box(ink), box(caption->room));
        }
    }
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u"; "_s)));

    if (QAction* help = window->helpAction()) {
        const QMenuBar* bar = window->menuBar();
        const QRect place = bar->actionGeometry(help);
        QVERIFY2(!place.isEmpty() && bar->rect().contains(place), "Help is not within the bar");
        QVERIFY(help->text().endsWith(u"Help"_s));
    }
}

void LayoutTest::windowsHoldTheirClientAreas_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QRect>("twips");  // of the client area on the display
    QStringList stated;
    const auto add = [&stated](const char* screen, TwipRect client) {
        stated << QString::fromLatin1(screen);
        QTest::newRow(screen) << stated.back()
                              << QRect(client.left, client.top, client.width, client.height);
    };
    add("c_open", {105, 390, 9075, 5625});
    add("config", {60, 660, 9045, 6630});
    add("micro", {30, 720, 9000, 6570});
    add("embed", {-30, 705, 9000, 6570});
    add("strip", {-15, 705, 9000, 6570});
    add("e1", {1020, 1425, 7305, 3270});
    add("e2", {1020, 1425, 7305, 3375});
    add("e3", {1020, 1425, 7305, 2595});
    // Every screen that is displayed has its row.
    QCOMPARE(stated, DisplayedScreens());
}

// The client area where its screen states it, at the size it states, of
// which the menu bar takes nothing.
void LayoutTest::windowsHoldTheirClientAreas() {
    QFETCH(QString, screen);
    QFETCH(QRect, twips);
    FlowHarness run(StartFile(screen));
    const ScreenWindow* window = Reach(run, screen);
    QVERIFY(window);
    const QWidget* client = window->client();
    const QRect stated = ToPixels({twips.x(), twips.y(), twips.width(), twips.height()});
    const QSize clientSize = stated.size();

    QCOMPARE(client->size(), clientSize);
    QTRY_COMPARE(client->mapToGlobal(QPoint(0, 0)), stated.topLeft());
    // The menu bar, where there is one, takes nothing from the client area.
    const int barHeight = window->helpAction() ? window->menuBar()->height() : 0;
    QCOMPARE(window->height(), clientSize.height() + barHeight);
    QCOMPARE(client->geometry(), QRect(QPoint(0, barHeight), clientSize));
    // The layout is scaled to fit a small screen by the largest window's size.
    QVERIFY2(window->width() <= ToPixels(kLargestWindow.width) &&
                 window->height() <= ToPixels(kLargestWindow.height),
             "larger than kLargestWindow");
    // Every control lies inside; of a picture box, the part its picture fills.
    for (const QWidget* control : client->findChildren<QWidget*>()) {
        const auto* picture = qobject_cast<const PictureBox*>(control);
        const QRect shown(
            control->mapTo(client, QPoint(0, 0)),
            picture ? picture->drawnSize().boundedTo(picture->size()) : control->size());
        QVERIFY2(client->rect().contains(shown), qPrintable(control->objectName()));
    }
}

void LayoutTest::controlsFollowTheConventions() {
    QFETCH(QString, screen);
    FlowHarness run(StartFile(screen));
    const ScreenWindow* window = Reach(run, screen);
    QVERIFY(window);

    QSet<QString> names;
    QList<QObject*> controls;
    for (QWidget* control : window->client()->findChildren<QWidget*>()) {
        controls << control;
    }
    for (QAction* title : MenuTitles(*window)) {
        controls << title;
    }
    for (const QObject* control : controls) {
        QVERIFY2(!control->objectName().isEmpty(), control->metaObject()->className());
        QVERIFY2(!names.contains(control->objectName()), qPrintable(control->objectName()));
        names.insert(control->objectName());
    }
    // No button answers Enter, no caption has an access key.
    for (const QPushButton* button : window->client()->findChildren<QPushButton*>()) {
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
    }
    for (const QString& caption : Captions(*window)) {
        QVERIFY2(!caption.contains(u'&'), qPrintable(caption));
    }
}

void LayoutTest::tabWalksTheShownControls_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QByteArray>("valueFile");
    QTest::addColumn<QStringList>("order");  // from the control focused at first

    const QString yes = u",,,,,,,,,,-1,0"_s;
    const QString no = u",,,,,,,,,,0,-1"_s;
    const QStringList tail = {u"Text11"_s,   u"Text12"_s,   u"Command4"_s,
                              u"Command1"_s, u"Command2"_s, u"Command3"_s};
    const QStringList entries = {u"Text5"_s, u"Text6"_s,   u"Text7"_s,
                                 u"Text8"_s, u"Option1"_s, u"Option2"_s};
    const QStringList tolerances = {u"Text9"_s, u"Text10"_s};
    QTest::newRow("c_open: Disagree first")
        << u"c_open"_s << kNoFile << QStringList{u"Command2"_s, u"Command1"_s};
    QTest::newRow("config: the three buttons, then Quit")
        << u"config"_s << kNoFile
        << QStringList{u"Command1"_s, u"Command2"_s, u"Command3"_s, u"Command4"_s};
    QTest::newRow("micro with No") << u"micro"_s << ValueFile(no, kEmptyRow, kEmptyRow)
                                   << QStringList{u"Text1"_s} + entries + tail;
    QTest::newRow("micro with Yes") << u"micro"_s << ValueFile(yes, kEmptyRow, kEmptyRow)
                                    << QStringList{u"Text1"_s} + entries + tolerances + tail;
    QTest::newRow("embed with neither")
        << u"embed"_s << kNoFile << QStringList{u"Text1"_s, u"Text2"_s} + entries + tail;
    QTest::newRow("strip with Yes") << u"strip"_s << ValueFile(kEmptyRow, kEmptyRow, yes)
                                    << QStringList{u"Text1"_s, u"Text2"_s, u"Text3"_s, u"Text4"_s} +
                                           entries + tolerances + tail;
    QTest::newRow("e1: OK alone") << u"e1"_s << kNoFile << QStringList{u"Command1"_s};
    QTest::newRow("e3: OK alone") << u"e3"_s << kNoFile << QStringList{u"Command1"_s};
    QTest::newRow("e2 over an unreadable file: End Without Saving first")
        << u"e2"_s << StartFile(u"e2"_s) << QStringList{u"Command2"_s, u"Command1"_s};
}

// Tab from where the screen puts the focus round to it again.
void LayoutTest::tabWalksTheShownControls() {
    QFETCH(QString, screen);
    QFETCH(QByteArray, valueFile);
    QFETCH(QStringList, order);
    FlowHarness run(valueFile);
    ScreenWindow* window = Reach(run, screen);
    QVERIFY(window);
    QStringList walked{Focused(*window)};
    for (qsizetype step = 0; step < order.size(); ++step) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        walked << Focused(*window);
    }
    QCOMPARE(walked, order + QStringList{order.first()});
}

}  // namespace velmorad::screens::testing

int main(int argc, char* argv[]) {
    return velmorad::screens::testing::RunGuiTest<velmorad::screens::testing::LayoutTest>(argc,
                                                                                          argv);
}

#include "layout_test.moc"
