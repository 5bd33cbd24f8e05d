// What happens on a calculator screen: the Yes/No pair as restored from the
// value file, Calculate and its results, the missing-data notice, the keypad's
// decimal key in the entry fields.

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <algorithm>

#include "flow_harness.h"

namespace velmorad::screens::testing {
namespace {

using namespace Qt::StringLiterals;

// The value file with one row set, the other two empty.
QByteArray FileWithRow(const QString& screen, const QString& row) {
    // RowOf counts from 1, so its result must lie in 1 to 3 to index these three rows. The other
    // two screens keep kEmptyRow and start with nothing restored.
    QStringList rows(3, kEmptyRow);
    rows[RowOf(screen) - 1] = row;
    return ValueFile(rows[0], rows[1], rows[2]);
}

// Which controls of a screen are visible, by name.
QMap<QString, bool> Visibility(const ScreenWindow& screen) {
    // Keyed by object name, so controls that share a name, or have none, fall into a single entry
    // that keeps the last one's state. isVisible also takes the ancestors into account: on a
    // screen that is not showing, each control counts as hidden.
    QMap<QString, bool> shown;
    for (const QWidget* control : screen.client()->findChildren<QWidget*>()) {
        shown.insert(control->objectName(), control->isVisible());
    }
    return shown;
}

QString Text(const FlowHarness& run, const QString& screen, const QString& field) {
    // The lookup is dereferenced without a check, so the screen must already exist and hold a
    // QLineEdit by that name.
    return run.control<QLineEdit>(screen, field)->text();
}

}  // namespace

// Each test slot runs once per row of the _data slot that shares its name, and builds its own
// FlowHarness, so no row starts from another's entries. Q_OBJECT in a .cpp file needs the moc
// include at the end of the file.
class CalculatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QuietenOffscreenNotes(); }
    // Qt Test calls init before each data row, whereas initTestCase runs once for the whole class.
    void init() { FailOnWarnings(); }

    void restoredOptionsActLikeAClick_data();
    void restoredOptionsActLikeAClick();
    void calculateShowsTheEstimate_data();
    void calculateShowsTheEstimate();
    void missingDataShowsOneNotice_data();
    void missingDataShowsOneNotice();
    void keypadDecimalKeyTypesThePoint_data();
    void keypadDecimalKeyTypesThePoint();
};

// The two cells are the last two of the screen's row in the value file. The pair is not simply
// read as one choice: Yes is applied first and No second, so with -1/-1 the No wins and the
// tolerance rows end up hidden.
void CalculatorTest::restoredOptionsActLikeAClick_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("yesCell");
    QTest::addColumn<QString>("noCell");
    QTest::addColumn<QString>("selected");  // the option selected afterwards, or none
    QTest::addColumn<bool>("tolerancesShown");

    QTest::newRow("-1/0: Yes, tolerance rows shown")
        << u"micro"_s << u"-1"_s << u"0"_s << u"Option1"_s << true;
    QTest::newRow("0/-1: No, tolerance rows hidden")
        << u"embed"_s << u"0"_s << u"-1"_s << u"Option2"_s << false;
    QTest::newRow("empty/empty: neither, hidden")
        << u"strip"_s << QString() << QString() << QString() << false;
    QTest::newRow("0/0: neither, hidden") << u"micro"_s << u"0"_s << u"0"_s << QString() << false;
    QTest::newRow("-1/-1: No, set last, hidden")
        << u"embed"_s << u"-1"_s << u"-1"_s << u"Option2"_s << false;
    // A cell need not be -1 to count as set; here 5 selects Option1.
    QTest::newRow("hand-edited 5/0 counts as Yes")
        << u"strip"_s << u"5"_s << u"0"_s << u"Option1"_s << true;
}

void CalculatorTest::restoredOptionsActLikeAClick() {
    QFETCH(QString, screen);
    QFETCH(QString, yesCell);
    QFETCH(QString, noCell);
    QFETCH(QString, selected);
    QFETCH(bool, tolerancesShown);

    // The cells before the pair are the same in each case. With -1 and 0 the row reads
    // 1,2,3,4,5,6,7,8,10,5,-1,0, and its ninth cell, 10, is the one expected in Text9 below.
    FlowHarness run(FileWithRow(screen, u"1,2,3,4,5,6,7,8,10,5,"_s + yesCell + u',' + noCell));
    run.startRun();
    QString played = run.play({kAgree, ChooserButton(screen)});
    QVERIFY2(played.isEmpty(), qPrintable(played));

    for (const QString& option : {u"Option1"_s, u"Option2"_s}) {
        // When selected is empty neither name equals it, so both buttons must be unchecked.
        QCOMPARE(run.control<QAbstractButton>(screen, option)->isChecked(), option == selected);
    }
    for (const QString& control : {u"Label18"_s, u"Label19"_s, u"Text9"_s, u"Text10"_s}) {
        QCOMPARE(run.control(screen, control)->isVisible(), tolerancesShown);
    }
    // Checked for the hidden cases too: a tolerance is restored into its field even while the
    // field cannot be seen.
    QCOMPARE(Text(run, screen, u"Text9"_s), u"10"_s);
    // With neither option selected there is no button to click, and the event built below would
    // name no control.
    if (selected.isEmpty()) {
        return;
    }
    // The user's own click on the option selected changes nothing more.
    const QMap<QString, bool> restored = Visibility(*run.window(screen));
    // Restoring must leave the same state as a click. If it had only checked the button without
    // applying its effect, this click would change the visibility of some control and the maps
    // would differ.
    played = run.play({screen + u'.' + selected});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QCOMPARE(Visibility(*run.window(screen)), restored);
    for (const QString& option : {u"Option1"_s, u"Option2"_s}) {
        QCOMPARE(run.control<QAbstractButton>(screen, option)->isChecked(), option == selected);
    }
}

void CalculatorTest::calculateShowsTheEstimate_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("entries");  // typed in order; "Option1" a click
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<QString>("decibels");

    QTest::newRow("microstrip terminated, Yes 10/5: the worked example")
        << u"micro"_s << ExampleTyping() << kExampleCoefficient << kExampleDecibels;
    QTest::newRow("microstrip, neither option: unterminated")
        << u"micro"_s << CompleteTyping(u"micro"_s) << u".5"_s << u"-6.02"_s;
    // The order matters: Yes is clicked first so that Text9 is showing when abc goes in, then No
    // hides it again. The expected result equals that of the row with neither option, so the text
    // left in the hidden field must not count as missing data.
    QTest::newRow("microstrip, No: hidden tolerances ignored")
        << u"micro"_s << QStringList{u"Option1"_s, u"Text9=abc"_s, u"Option2"_s, u"Text1=10"_s,
                                     u"Text5=1"_s, u"Text6=6"_s,   u"Text7=4"_s, u"Text8=10"_s}
        << u".5"_s << u"-6.02"_s;
    QTest::newRow("embedded, H1 5, H2 10")
        << u"embed"_s << CompleteTyping(u"embed"_s) << u".35971"_s << u"-8.88"_s;
    QTest::newRow("stripline, traces offset")
        << u"strip"_s << CompleteTyping(u"strip"_s) << u".21322"_s << u"-13.42"_s;
    QTest::newRow("microstrip, tolerance 1e9: wider than the field")
        << u"micro"_s << QStringList{u"Text1=8"_s,  u"Text5=2"_s, u"Text6=2"_s,   u"Text7=4.5"_s,
                                     u"Text8=12"_s, u"Option1"_s, u"Text9=1e9"_s, u"Text10=5"_s}
        << u"436934.39227"_s << u"112.81"_s;
}

void CalculatorTest::calculateShowsTheEstimate() {
    QFETCH(QString, screen);
    QFETCH(QStringList, entries);
    QFETCH(QString, coefficient);
    QFETCH(QString, decibels);

    FlowHarness run;
    run.startRun();
    QString played = run.play(QStringList{kAgree, ChooserButton(screen)} + Typed(screen, entries));
    QVERIFY2(played.isEmpty(), qPrintable(played));
    // Taken after the typing and just before Calculate, so the comparison at the end covers the
    // effect of Calculate alone.
    const values::ValueTable before = run.flow().valueTable();
    played = run.play({screen + u".Command4"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));

    QCOMPARE(Text(run, screen, u"Text11"_s), coefficient);
    QCOMPARE(Text(run, screen, u"Text12"_s), decibels);
    // Each result shows its beginning, however long it is.
    for (const QString& output : {u"Text11"_s, u"Text12"_s}) {
        // QLineEdit scrolls to keep its cursor in view, and setText leaves the cursor at the end.
        // A long result such as 436934.39227 would then show its tail, unless the cursor is put
        // back to 0.
        QCOMPARE(run.control<QLineEdit>(screen, output)->cursorPosition(), 0);
    }
    QVERIFY(!run.window(u"e1"_s));
    QVERIFY(run.flow().valueTable() == before);
}

// A successful Calculate, then one entry spoilt: the notice each time,
// the previous results kept.
void CalculatorTest::missingDataShowsOneNotice_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("spoilt");

    QTest::newRow("micro, D emptied") << u"micro"_s << CompleteTyping(u"micro"_s) << u"Text8="_s;
    QTest::newRow("embed, H2 below 0.001")
        << u"embed"_s << CompleteTyping(u"embed"_s) << u"Text2=0.0009"_s;
    // Option1 comes before the two tolerances because their fields stay hidden until Yes is
    // chosen. R tolerance is valid for the first Calculate and only then spoilt.
    QTest::newRow("strip with Yes, R tolerance not a number")
        << u"strip"_s
        << CompleteTyping(u"strip"_s) + QStringList{u"Option1"_s, u"Text9=10"_s, u"Text10=5"_s}
        << u"Text10=x"_s;
}

void CalculatorTest::missingDataShowsOneNotice() {
    QFETCH(QString, screen);
    QFETCH(QStringList, entries);
    QFETCH(QString, spoilt);
    const QString calculate = screen + u".Command4"_s;

    FlowHarness run;
    run.startRun();
    // This first Calculate must succeed, since it produces the results that the failed ones have
    // to leave in place.
    QString played = run.play(QStringList{kAgree, ChooserButton(screen)} + Typed(screen, entries) +
                              QStringList{calculate});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    const QString coefficient = Text(run, screen, u"Text11"_s);
    const QString decibels = Text(run, screen, u"Text12"_s);
    // Without this, the later comparisons would also pass if both results had been empty all
    // along.
    QVERIFY(!coefficient.isEmpty());

    played = run.play(Typed(screen, {spoilt}) + QStringList{calculate});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    ScreenWindow* notice = run.window(u"e1"_s);
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(run.visibleMainScreen(), screen);
    QCOMPARE(Text(run, screen, u"Text11"_s), coefficient);
    QCOMPARE(Text(run, screen, u"Text12"_s), decibels);
    QCOMPARE(notice->windowTitle(), QString());
    // Qt hides a window along with its parent, so a notice owned by the calculator would vanish
    // when the screen changes further down.
    QVERIFY(!notice->parentWidget());
    QCOMPARE(notice->focusWidget(), run.control(u"e1"_s, u"Command1"_s));
    // The window system may deliver activation later, so the active window is polled until it
    // matches or the time runs out.
    QTRY_COMPARE(QApplication::activeWindow(), notice);

    // Again, with the calculator in front: the same single notice comes forward.
    run.window(screen)->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), run.window(screen));
    played = run.play({calculate});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    // The same pointer means the notice was brought forward, not built anew. The count below also
    // takes in hidden top-level windows, so a stale second notice would be found as well.
    QCOMPARE(run.window(u"e1"_s), notice);
    QVERIFY(notice->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), notice);
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.cbegin(), windows.cend(),
                           [](const QWidget* window) { return window->objectName() == u"e1"_s; }),
             1);

    // The notice outlasts a change of screen, until its OK.
    played = run.play({screen + u".Command1"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QVERIFY(notice->isVisible());
    played = run.play({u"e1.Command1"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QVERIFY(!notice->isVisible());
    QCOMPARE(run.visibleMainScreen(), u"config"_s);
    QCOMPARE(Text(run, screen, u"Text11"_s), coefficient);
    // The spoilt entry is split at its first equals sign: Text10=x gives the field Text10 and the
    // text x, while Text8= gives Text8 and an empty text. The field must still hold what was
    // typed, though its screen has been left.
    QCOMPARE(Text(run, screen, spoilt.section(u'=', 0, 0)), spoilt.section(u'=', 1));
}

void CalculatorTest::keypadDecimalKeyTypesThePoint_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("typed");

    QTest::newRow("keypad comma (German, French: KP_Separator)")
        << int(Qt::Key_Comma) << u","_s << true << u"4.5"_s;
    QTest::newRow("keypad point (KP_Decimal)") << int(Qt::Key_Period) << u"."_s << true << u"4.5"_s;
    // The key code says nothing here, so the decimal point has to come from the event's text
    // together with the keypad modifier.
    QTest::newRow("keypad key whose text is a comma")
        << int(Qt::Key_unknown) << u","_s << true << u"4.5"_s;
    QTest::newRow("main keyboard comma stays a comma")
        << int(Qt::Key_Comma) << u","_s << false << u"4,5"_s;
    QTest::newRow("main keyboard point") << int(Qt::Key_Period) << u"."_s << false << u"4.5"_s;
    // Guards against turning other keypad keys into a point: 4, 7, 5 must give 475.
    QTest::newRow("keypad digit") << int(Qt::Key_7) << u"7"_s << true << u"475"_s;
}

void CalculatorTest::keypadDecimalKeyTypesThePoint() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, keypad);
    QFETCH(QString, typed);
    FlowHarness run;
    run.startRun();
    const QString played = run.play({kAgree, ChooserButton(u"micro"_s)});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QLineEdit& field = *run.control<QLineEdit>(u"micro"_s, u"Text1"_s);
    // The digits 4 and 5 carry the same modifier as the key under test, as if the whole number
    // were typed on one part of the keyboard.
    const Qt::KeyboardModifiers modifiers = keypad ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(&field, Qt::Key_4, modifiers);
    // keyClick would derive the text from the key code. sendKeyEvent lets each row pair a code
    // with its own text, which the Key_unknown row depends on.
    QTest::sendKeyEvent(QTest::Press, &field, static_cast<Qt::Key>(key), text, modifiers);
    QTest::sendKeyEvent(QTest::Release, &field, static_cast<Qt::Key>(key), text, modifiers);
    QTest::keyClick(&field, Qt::Key_5, modifiers);
    // The whole field is compared, so text already there before the three keys would fail the row
    // too.
    QCOMPARE(field.text(), typed);
}

}  // namespace velmorad::screens::testing

int main(int argc, char* argv[]) {
    return velmorad::screens::testing::RunGuiTest<velmorad::screens::testing::CalculatorTest>(argc,
                                                                                              argv);
}

#include "calculator_test.moc"
