// Whole runs of the program: the user's events from start to end, what is on
// the display afterwards, and what reaches the value file.

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

#include "flow_harness.h"

namespace velmorad::screens::testing {
namespace {

using namespace Qt::StringLiterals;

// Scripts that merely need to reach a screen ask ChooserButton() for the button by calculator
// name. The rows that test the buttons themselves write config.Command1 to config.Command3 out by
// hand, so they don't lean on the same lookup.
const QString kToEmbed = ChooserButton(u"embed"_s);
const QString kToStrip = ChooserButton(u"strip"_s);

// Hand-edited: blanks around numbers, a needless zero, LF line ends, only
// 14 lines. The program reads it as the row 8, 0, 0, 0, 2, 2, 4.5, 12, 10,
// 5, -1, 0 and writes it back in its own text form.
const QByteArray kHandEdited = " 8 \n0\n0\n0\n2\n2\n4.50\n12\n10\n5\n-1\n0\n\n7\n";
const QString kHandEditedRow1 = u"8,0,0,0,2,2,4.5,12,10,5,-1,0"_s;
const QString kHandEditedRow2 = u",7,,,,,,,,,,"_s;

// The checks of a script's outcome: "screen.Text1=12" a field's text,
// "screen.Option1=checked" or "=unchecked" an option's state.
QString CheckControls(const FlowHarness& run, const QStringList& expected) {
    // Stops at the first check that fails and returns its message. An empty text means that all of
    // them held, so an empty list passes.
    for (const QString& check : expected) {
        // The check is split at "=" before the target is split at ".", so a point in the value
        // does no harm: "micro.Text7=4.5" gives the target "micro.Text7" and the wanted text
        // "4.5". With nothing after the sign, as in "micro.Text11=", the field must be empty.
        const QString target = check.section(u'=', 0, 0);
        const QString want = check.section(u'=', 1);
        QWidget* control = run.control(target.section(u'.', 0, 0), target.section(u'.', 1));
        QString have;
        // qobject_cast gives nullptr for a null pointer too, so a control that was not found
        // passes both casts and ends in the message below instead of being dereferenced.
        if (const auto* field = qobject_cast<QLineEdit*>(control)) {
            have = field->text();
        } else if (const auto* option = qobject_cast<QAbstractButton*>(control)) {
            have = option->isChecked() ? u"checked"_s : u"unchecked"_s;
        } else {
            // A misspelt name must fail the test. Were it skipped, the check would pass without
            // having looked at anything.
            return check + u": no such field or option"_s;
        }
        if (have != want) {
            return check + u": found \""_s + have + u'"';
        }
    }
    return {};
}

// hasMatch() also accepts a match in the middle of an event, so the pattern must bring its own ^
// and $ where the whole text or its end matters.
qsizetype CountEvents(const QStringList& events, const QRegularExpression& pattern) {
    return std::count_if(events.begin(), events.end(),
                         [&](const QString& event) { return pattern.match(event).hasMatch(); });
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot named like a test
// with "_data" added fills that test's table first. Each test builds its own FlowHarness, and with
// it a private folder, so no run sees the value file of another test or row.
class FlowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QuietenOffscreenNotes(); }
    // init() runs before each test function and again for each data row. Qt drops the rule about
    // warnings when a test function ends, so setting it once in initTestCase() would not last.
    void init() { FailOnWarnings(); }

    void scripts_data();
    void scripts();
    void storedNumbersComeBackUnchanged_data();
    void storedNumbersComeBackUnchanged();
    void secondRunShowsWhatTheFirstQuitWith_data();
    void secondRunShowsWhatTheFirstQuitWith();
    void fileChangedDuringTheRun_data();
    void fileChangedDuringTheRun();
    void clicksAfterTheEndDoNothing();
};

// Each row streams its values in the order of these columns, and scripts() fetches them by name
// and type. A new column therefore needs a value in every row and a matching QFETCH. The events
// start at the opening screen, so most scripts begin with kAgree.
void FlowTest::scripts_data() {
    QTest::addColumn<QByteArray>("valueFile");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("visible");  // the main screen; empty once ended
    QTest::addColumn<bool>("noticeVisible");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<QByteArray>("valueFileAfter");

    // An empty cell is a bare CR LF, so 36 cells make 36 * 2 = 72 bytes.
    const QByteArray emptyFile = QByteArray("\r\n").repeated(values::kTableCellCount);
    // Fields 2, 3, 4, 9 and 10 are left untyped on purpose: Quit has to store them as 0.
    const QStringList micro15 = {u"micro.Text1=10"_s, u"micro.Text5=1"_s, u"micro.Text6=6"_s,
                                 u"micro.Text7=4"_s, u"micro.Text8=10"_s};
    // The ten entry cells, ending in a comma so that a test can append the two option cells: with
    // "-1,0" the row has its twelve. Typed are 10, 1, 6, 4 and 10 in cells 1, 5, 6, 7 and 8; the
    // zeros stand for the untyped fields.
    const QString micro15Row = u"10,0,0,0,1,6,4,10,0,0,"_s;

    // Agreeing must not create a file by itself: it appears only when a run ends in a way that
    // saves.
    QTest::newRow("no file, Agree: the chooser alone")
        << kNoFile << QStringList{kAgree} << u"config"_s << false << QStringList{} << false
        << kNoFile;
    // No calculator screen was quit here, so no row was stored and the cells are written as empty
    // lines, not as zeros. Compare the rows below where a calculator's own Quit turns empty fields
    // into 0.
    QTest::newRow("no file, chooser Quit: 36 empty lines, 72 bytes")
        << kNoFile << QStringList{kAgree, u"config.Command4"_s} << QString() << false
        << QStringList{} << true << emptyFile;
    // The chooser's buttons, each beside its diagram, and the rows of the
    // configurations, stated here apart from the screens' own table.
    const QByteArray rowNumbers =
        ValueFile(u"1,,,,,,,,,,,"_s, u"2,,,,,,,,,,,"_s, u"3,,,,,,,,,,,"_s);
    // The first cell of each row holds the row's own number, so Text1 tells which row filled the
    // screen. If two buttons or two rows were swapped, the field would show the wrong digit.
    QTest::newRow("Command1 opens micro, filled from row 1")
        << rowNumbers << QStringList{kAgree, u"config.Command1"_s} << u"micro"_s << false
        << QStringList{u"micro.Text1=1"_s} << false << rowNumbers;
    QTest::newRow("Command2 opens embed, filled from row 2")
        << rowNumbers << QStringList{kAgree, u"config.Command2"_s} << u"embed"_s << false
        << QStringList{u"embed.Text1=2"_s} << false << rowNumbers;
    QTest::newRow("Command3 opens strip, filled from row 3")
        << rowNumbers << QStringList{kAgree, u"config.Command3"_s} << u"strip"_s << false
        << QStringList{u"strip.Text1=3"_s} << false << rowNumbers;
    // Blank option cells must select nothing. Both options are checked because a default choice on
    // either would otherwise be stored at Quit as if the user had made it.
    QTest::newRow("no file: micro opens empty with neither option")
        << kNoFile << QStringList{kAgree, kToMicro} << u"micro"_s << false
        << QStringList{u"micro.Text1="_s, u"micro.Text8="_s, u"micro.Option1=unchecked"_s,
                       u"micro.Option2=unchecked"_s}
        << false << kNoFile;
    QTest::newRow("no file, Quit on embed: only lines 13-24 filled")
        << kNoFile
        << QStringList{kAgree,
                       kToEmbed,
                       u"embed.Text1=5"_s,
                       u"embed.Text2=10"_s,
                       u"embed.Text5=0.5"_s,
                       u"embed.Text6=20"_s,
                       u"embed.Text7=4.5"_s,
                       u"embed.Text8=8"_s,
                       u"embed.Option1"_s,
                       u"embed.Text9=3"_s,
                       u"embed.Text10=2"_s,
                       u"embed.Command2"_s}
        << QString() << false << QStringList{} << true
        << ValueFile(kEmptyRow, u"5,10,0,0,0.5,20,4.5,8,3,2,-1,0"_s, kEmptyRow);
    // The last two cells are the states of Option1 and Option2, -1 for selected and 0 for not.
    // This row and the two after it cover the three possible states with the same entries, so only
    // these cells differ.
    QTest::newRow("micro fields 1,5,6,7,8 with Yes: -1, 0")
        << kNoFile
        << QStringList{kAgree, kToMicro} + micro15 +
               QStringList{u"micro.Option1"_s, u"micro.Command2"_s}
        << QString() << false << QStringList{} << true
        << ValueFile(micro15Row + u"-1,0"_s, kEmptyRow, kEmptyRow);
    QTest::newRow("micro fields 1,5,6,7,8 with No: 0, -1")
        << kNoFile
        << QStringList{kAgree, kToMicro} + micro15 +
               QStringList{u"micro.Option2"_s, u"micro.Command2"_s}
        << QString() << false << QStringList{} << true
        << ValueFile(micro15Row + u"0,-1"_s, kEmptyRow, kEmptyRow);
    QTest::newRow("micro fields 1,5,6,7,8 with neither option: 0, 0")
        << kNoFile << QStringList{kAgree, kToMicro} + micro15 + QStringList{u"micro.Command2"_s}
        << QString() << false << QStringList{} << true
        << ValueFile(micro15Row + u"0,0"_s, kEmptyRow, kEmptyRow);
    // Text that is no plain number is no error at Quit: "12abc" gives 12, "abc" and the empty
    // field give 0, and ".5e1" gives 5. The last shows that a missing leading zero and an exponent
    // are both understood.
    QTest::newRow("Quit reads each field's leading number: 12abc, abc, empty")
        << kNoFile
        << QStringList{kAgree,
                       kToMicro,
                       u"micro.Text1=12abc"_s,
                       u"micro.Text5=abc"_s,
                       u"micro.Text6="_s,
                       u"micro.Text7=.5e1"_s,
                       u"micro.Command2"_s}
        << QString() << false << QStringList{} << true
        << ValueFile(u"12,0,0,0,0,0,5,0,0,0,0,0"_s, kEmptyRow, kEmptyRow);
    // The file's row differs from what is typed in its entries and has No selected, so a screen
    // refilled from the row on reopening would show 1 instead of 8 and lose Yes. The file stays as
    // it was because New Configuration stores nothing.
    QTest::newRow("micro, New Configuration, micro: entries and results kept")
        << ValueFile(u"1,,,,2,3,4,5,,,0,-1"_s, kEmptyRow, kEmptyRow)
        << QStringList{kAgree, kToMicro} + Typed(u"micro"_s, ExampleTyping()) +
               QStringList{u"micro.Command4"_s, u"micro.Command1"_s, kToMicro}
        << u"micro"_s << false
        << QStringList{u"micro.Text1=8"_s,
                       u"micro.Text8=12"_s,
                       u"micro.Text9=10"_s,
                       u"micro.Text10=5"_s,
                       u"micro.Option1=checked"_s,
                       u"micro.Text11="_s + kExampleCoefficient,
                       u"micro.Text12="_s + kExampleDecibels}
        << false << ValueFile(u"1,,,,2,3,4,5,,,0,-1"_s, kEmptyRow, kEmptyRow);
    // Entries reach the table only through the calculator's own Quit. The chooser's Quit saves the
    // row as read, so 99 and the click on No are lost, yet the file is rewritten: 4.50 comes out
    // as 4.5 and the missing lines are filled up.
    QTest::newRow("micro entries, New Configuration, chooser Quit: row 1 as read")
        << kHandEdited
        << QStringList{kAgree,
                       kToMicro,
                       u"micro.Text1=99"_s,
                       u"micro.Option2"_s,
                       u"micro.Command1"_s,
                       u"config.Command4"_s}
        << QString() << false << QStringList{} << true
        << ValueFile(kHandEditedRow1, kHandEditedRow2, kEmptyRow);
    // Quit stores the screen it is pressed on and no other. The 99 typed on micro must not slip
    // into row 1, although that screen still holds it when strip ends the run.
    QTest::newRow("micro entries, then Quit on strip: only row 3 stored")
        << kHandEdited
        << QStringList{kAgree,
                       kToMicro,
                       u"micro.Text1=99"_s,
                       u"micro.Command1"_s,
                       kToStrip,
                       u"strip.Text1=10"_s,
                       u"strip.Text2=20"_s,
                       u"strip.Text3=20"_s,
                       u"strip.Text4=10"_s,
                       u"strip.Text5=1"_s,
                       u"strip.Text6=3"_s,
                       u"strip.Text7=4.2"_s,
                       u"strip.Text8=8"_s,
                       u"strip.Option2"_s,
                       u"strip.Command2"_s}
        << QString() << false << QStringList{} << true
        << ValueFile(kHandEditedRow1, kHandEditedRow2, u"10,20,20,10,1,3,4.2,8,0,0,0,-1"_s);
    // Leaving by Disagree must not write at all. The blanks, the LF line ends and the missing
    // lines of this file would not survive even a save without changes, so equal bytes prove that
    // none took place.
    QTest::newRow("Disagree leaves a hand-edited file byte for byte")
        << kHandEdited << QStringList{u"c_open.Command2"_s} << QString() << false << QStringList{}
        << true << kHandEdited;
    QTest::newRow("Disagree without a file writes none")
        << kNoFile << QStringList{u"c_open.Command2"_s} << QString() << false << QStringList{}
        << true << kNoFile;
    // Calculating with empty fields brings up e1, and micro still takes the click on Quit
    // meanwhile. The notice must go away with the end of the run. The empty fields are stored as
    // zeros, in contrast to the chooser's Quit, which leaves empty lines.
    QTest::newRow("Quit with the notice up leaves no window on the display")
        << kNoFile << QStringList{kAgree, kToMicro, u"micro.Command4"_s, u"micro.Command2"_s}
        << QString() << false << QStringList{} << true
        << ValueFile(u"0,0,0,0,0,0,0,0,0,0,0,0"_s, kEmptyRow, kEmptyRow);
    QTest::newRow("blank menu titles do nothing")
        << kNoFile
        << QStringList{kAgree, u"config.a"_s, u"config.b"_s, kToStrip, u"strip.a"_s, u"strip.b"_s}
        << u"strip"_s << false << QStringList{} << false << kNoFile;
    // scripts() counts from the events what the recorders should have seen: config.help and
    // embed.Help make two viewer starts, embed.Command3 one print. The typed 3 must still be in
    // its field afterwards.
    QTest::newRow("Help and Print Form leave the screen as it was")
        << kNoFile << QStringList{kAgree,          u"config.help"_s,   kToEmbed, u"embed.Text1=3"_s,
                                  u"embed.Help"_s, u"embed.Command3"_s}
        << u"embed"_s << false << QStringList{u"embed.Text1=3"_s} << false << kNoFile;

    // Closing a window through its frame means what the screen's own way out
    // means: Disagree, Quit, OK.
    QTest::newRow("frame close of c_open: Disagree")
        << kHandEdited << QStringList{u"close c_open"_s} << QString() << false << QStringList{}
        << true << kHandEdited;
    QTest::newRow("frame close of the chooser: its Quit")
        << kHandEdited << QStringList{kAgree, u"close config"_s} << QString() << false
        << QStringList{} << true << ValueFile(kHandEditedRow1, kHandEditedRow2, kEmptyRow);
    // The single entry 7 is stored with zeros for the other fields and for both options, just as a
    // click on Command2 would do. Rows 1 and 2 are kept as read.
    QTest::newRow("frame close of strip: its Quit, storing row 3")
        << kHandEdited << QStringList{kAgree, kToStrip, u"strip.Text1=7"_s, u"close strip"_s}
        << QString() << false << QStringList{} << true
        << ValueFile(kHandEditedRow1, kHandEditedRow2, u"7,0,0,0,0,0,0,0,0,0,0,0"_s);
    // Such a close event is not marked spontaneous, so code that knows the user's close by that
    // mark alone would miss this one. The outcome has to equal that of the frame close above.
    QTest::newRow("compositor's close of strip: its Quit, storing row 3")
        << kHandEdited << QStringList{kAgree, kToStrip, u"strip.Text1=7"_s, u"asked-close strip"_s}
        << QString() << false << QStringList{} << true
        << ValueFile(kHandEditedRow1, kHandEditedRow2, u"7,0,0,0,0,0,0,0,0,0,0,0"_s);
    QTest::newRow("compositor's close of e1: OK")
        << kNoFile << QStringList{kAgree, kToMicro, u"micro.Command4"_s, u"asked-close e1"_s}
        << u"micro"_s << false << QStringList{} << false << kNoFile;
    // A hidden screen is closed only by the program itself, never by its user.
    QTest::newRow("a hidden screen's close does nothing")
        << kHandEdited
        << QStringList{kAgree, kToMicro, u"micro.Text1=7"_s, u"asked-close c_open"_s,
                       u"asked-close config"_s}
        << u"micro"_s << false << QStringList{u"micro.Text1=7"_s} << false << kHandEdited;
    // Closing the notice only dismisses it: micro stays visible, the run goes on and nothing is
    // saved.
    QTest::newRow("frame close of e1: OK")
        << kNoFile << QStringList{kAgree, kToMicro, u"micro.Command4"_s, u"close e1"_s}
        << u"micro"_s << false << QStringList{} << false << kNoFile;
}

// Plays one row and compares the outcome in full: the visible screen, the notice, the controls,
// the end, the file and the calls of the recorders. play() checks its own rules after each event,
// so a wrong state in mid-script is reported with its message before the final comparisons.
void FlowTest::scripts() {
    QFETCH(QByteArray, valueFile);
    QFETCH(QStringList, events);
    QFETCH(QString, visible);
    QFETCH(bool, noticeVisible);
    QFETCH(QStringList, controls);
    QFETCH(bool, ended);
    QFETCH(QByteArray, valueFileAfter);

    FlowHarness run(valueFile);
    run.startRun();
    const QString played = run.play(events);
    QVERIFY2(played.isEmpty(), qPrintable(played));

    QCOMPARE(run.visibleMainScreen(), visible);
    const ScreenWindow* notice = run.window(u"e1"_s);
    // The notice's window may not be found at all. The null test comes first, and a missing window
    // counts as not visible.
    QCOMPARE(notice && notice->isVisible(), noticeVisible);
    const QString checked = CheckControls(run, controls);
    QVERIFY2(checked.isEmpty(), qPrintable(checked));
    QCOMPARE(run.flow().ended(), ended);
    // Counted apart from ended(), because a run that ended twice would still say it has ended.
    QCOMPARE(run.ends(), ended ? 1 : 0);
    if (ended) {
        QCOMPARE(run.status(), kEndedSaved);  // saved, or nothing to save
    }
    // Compared byte for byte, so line ends and the text form of numbers count too. For a missing
    // file both sides hold kNoFile.
    QCOMPARE(run.valueFile(), valueFileAfter);
    // Only the two Help titles start the viewer, only Print Form prints.
    QCOMPARE(run.helpStarts(), CountEvents(events, QRegularExpression(u"\\.[Hh]elp$"_s)));
    // The screens are named in the pattern because config.Command3 is the chooser's button for
    // strip and prints nothing.
    QCOMPARE(run.prints(),
             CountEvents(events, QRegularExpression(u"^(micro|embed|strip)\\.Command3$"_s)));
}

// A number read from the file comes back into its field in its shortest
// text, and Quit stores it back as the same number, shown field or hidden.
void FlowTest::storedNumbersComeBackUnchanged_data() {
    QTest::addColumn<QString>("number");
    // The value has twelve significant digits, so a conversion with the usual six would lose part
    // of it, both in the field and in the file.
    QTest::newRow("many digits, not 1.23457e+08") << u"123456789.123"_s;
    // Writing 17 digits would keep the number but not its shortest text, and the comparison of the
    // field's text would fail.
    QTest::newRow("one tenth, not 0.10000000000000001") << u"0.1"_s;
    QTest::newRow("tiny, in exponent form") << u"1e-300"_s;
    QTest::newRow("huge, in exponent form") << u"1e+22"_s;
    QTest::newRow("negative") << u"-2.5"_s;
}

void FlowTest::storedNumbersComeBackUnchanged() {
    QFETCH(QString, number);
    // The same number goes into all the entry cells, so a field that is formatted differently from
    // the others stands out. The appended "-1,0" selects Yes, which makes the tolerance fields
    // visible as well.
    const QString row = QStringList(calc::kEntryFieldCount, number).join(u',') + u",-1,0"_s;
    const QByteArray file = ValueFile(row, kEmptyRow, kEmptyRow);
    FlowHarness run(file);
    run.startRun();
    QString played = run.play({kAgree, kToMicro});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    for (int field = 1; field <= calc::kEntryFieldCount; ++field) {
        // control() finds a child by name whether it is visible or not, so the loop covers the
        // fields that micro hides too.
        const auto* text = run.control<QLineEdit>(u"micro"_s, u"Text"_s + QString::number(field));
        QCOMPARE(text->text(), number);
    }
    // Proves that the loop above did include a hidden field. Its value must survive Quit like that
    // of a visible one, or the file comparison below fails.
    QVERIFY(!run.control(u"micro"_s, u"Text3"_s)->isVisible());
    played = run.play({u"micro.Command2"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    // The file was made in the writer's own form, so reading and saving it without a change must
    // give back the same bytes.
    QCOMPARE(run.valueFile(), file);
}

void FlowTest::secondRunShowsWhatTheFirstQuitWith_data() {
    QTest::addColumn<QStringList>("firstRun");   // events on micro before Calculate and Quit
    QTest::addColumn<QStringList>("secondRun");  // what micro shows in the next run
    QTest::addColumn<bool>("tolerancesShown");

    const QStringList entries = {u"micro.Text1=8"_s, u"micro.Text5=2"_s, u"micro.Text6=2"_s,
                                 u"micro.Text7=4.5"_s, u"micro.Text8=12"_s};
    const QStringList tolerances = {u"micro.Text9=10"_s, u"micro.Text10=5"_s};
    // Option1 comes first because the tolerances can be typed only once it has made their fields
    // visible.
    QTest::newRow("Yes with tolerances")
        << QStringList{u"micro.Option1"_s} + entries + tolerances
        << entries + tolerances +
               QStringList{u"micro.Option1=checked"_s, u"micro.Option2=unchecked"_s}
        << true;
    // Yes is chosen just to type the tolerances, then No hides them again. The hidden 10 and 5
    // must still be stored and come back, so that a user who returns to Yes finds them.
    QTest::newRow("No, hidden tolerances kept")
        << QStringList{u"micro.Option1"_s} + tolerances + QStringList{u"micro.Option2"_s} + entries
        << entries + tolerances +
               QStringList{u"micro.Option1=unchecked"_s, u"micro.Option2=checked"_s}
        << false;
    // An empty field is stored as 0 and read back as the text "0", so the second run does not show
    // quite what the first one left: the tolerance fields are no longer empty, though they stay
    // hidden.
    QTest::newRow("neither option, empty tolerances come back as 0")
        << entries
        << entries + QStringList{u"micro.Text9=0"_s, u"micro.Text10=0"_s,
                                 u"micro.Option1=unchecked"_s, u"micro.Option2=unchecked"_s}
        << false;
}

void FlowTest::secondRunShowsWhatTheFirstQuitWith() {
    QFETCH(QStringList, firstRun);
    QFETCH(QStringList, secondRun);
    QFETCH(bool, tolerancesShown);

    FlowHarness run;
    run.startRun();
    // Calculate is pressed before Quit so that there can be results on the screen when the row is
    // stored. The next run must not show them.
    QString played = run.play(QStringList{kAgree, kToMicro} + firstRun +
                              QStringList{u"micro.Command4"_s, u"micro.Command2"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    const QByteArray afterFirst = run.valueFile();

    // The same harness keeps its folder, so the new run reads the file that the first one wrote.
    run.startRun();
    played = run.play({kAgree, kToMicro});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    // The result fields are expected empty in all cases: a row has cells for the ten entries and
    // the two options, none for results.
    const QString checked =
        CheckControls(run, secondRun + QStringList{u"micro.Text11="_s, u"micro.Text12="_s});
    QVERIFY2(checked.isEmpty(), qPrintable(checked));
    QCOMPARE(run.control(u"micro"_s, u"Text9"_s)->isVisible(), tolerancesShown);

    // A run without any change writes the same file again.
    played = run.play({u"micro.Command2"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QCOMPARE(run.valueFile(), afterFirst);
}

// The value file changed by another copy of the program or by hand while the
// run was on a screen: the closing step takes every row this run did not
// store from the file as it stands then, and only a stored row replaces its own.
void FlowTest::fileChangedDuringTheRun_data() {
    QTest::addColumn<QStringList>("before");   // played before the change
    QTest::addColumn<QByteArray>("changed");   // the file's new bytes, or kNoFile to delete it
    QTest::addColumn<QStringList>("after");    // played after it, ending the run
    QTest::addColumn<QByteArray>("expected");  // the file at the end

    // The same row as the one in the file at the start of the run, so a difference in the expected
    // row 1 can come only from what the script typed.
    const QString row1 = u"8,0,0,0,2,2,4.5,12,10,5,-1,0"_s;
    const QString row2 = u"9,1,2,3,4,5,6,7,0,0,0,-1"_s;
    const QString row3 = u"3,,,,1,1,4,5,,,0,-1"_s;
    const QByteArray other = ValueFile(row1, row2, kEmptyRow);
    // Row 1 is stored by this run with 7 in place of 8, and row 2 exists only in the changed file.
    // Writing back the table read at the start would wipe out row 2.
    QTest::newRow("another copy saved row 2 while micro was open: both rows kept")
        << QStringList{kAgree, kToMicro, u"micro.Text1=7"_s} << other
        << QStringList{u"micro.Command2"_s}
        << ValueFile(u"7,0,0,0,2,2,4.5,12,10,5,-1,0"_s, row2, kEmptyRow);
    // Nothing is stored here, so all rows come from the changed file. " 3.0" becomes 3, while the
    // empty cells of that row stay empty, since it never passed through a screen's fields.
    QTest::newRow("edited by hand, chooser Quit: the edit is kept, in the writer's text")
        << QStringList{kAgree} << ValueFile(row1, kEmptyRow, u" 3.0,,,,1,1,4,5,,,0,-1"_s)
        << QStringList{u"config.Command4"_s} << ValueFile(row1, kEmptyRow, row3);
    // With no file left to read, the save must fall back on the rows from the start of the run,
    // not on an empty table. Closing micro stores row 1 from the fields it was filled with, so it
    // comes out the same.
    QTest::newRow("deleted during the run: the rows read at start")
        << QStringList{kAgree, kToMicro} << kNoFile << QStringList{u"close micro"_s}
        << ValueFile(row1, kEmptyRow, kEmptyRow);
}

// The change is made between the two scripts, after the run has read its table and before the step
// that saves. Made earlier, it would be read at the start and test nothing.
void FlowTest::fileChangedDuringTheRun() {
    QFETCH(QStringList, before);
    QFETCH(QByteArray, changed);
    QFETCH(QStringList, after);
    QFETCH(QByteArray, expected);

    FlowHarness run(ValueFile(u"8,0,0,0,2,2,4.5,12,10,5,-1,0"_s, kEmptyRow, kEmptyRow));
    run.startRun();
    QString played = run.play(before);
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QFile file(run.directory() + u"/velmorad.dat"_s);
    // kNoFile is a marker, not content: writing its text into the file would test a damaged file
    // instead of a deleted one.
    if (changed == kNoFile) {
        QVERIFY(file.remove());
    } else {
        // Truncating matters when the new bytes are fewer than the old ones, since the rest of the
        // old file would otherwise stay behind them.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(changed), changed.size());
        file.close();
    }
    played = run.play(after);
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QCOMPARE(run.ends(), 1);
    QCOMPARE(run.status(), kEndedSaved);
    QCOMPARE(run.valueFile(), expected);
}

// Clicks the window system delivers after the end (queued while the process
// was stopped, say) reach hidden screens: none of them stores, saves or ends
// again.
void FlowTest::clicksAfterTheEndDoNothing() {
    FlowHarness run(kNoFile);
    run.startRun();
    QString played = run.play({kAgree, kToMicro, u"micro.Text1=7"_s, u"micro.Command2"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QCOMPARE(run.ends(), 1);
    const QByteArray saved = run.valueFile();
    QFile file(run.directory() + u"/velmorad.dat"_s);
    QVERIFY(file.remove());  // a save after the end would make it again

    // The three clicks stand for three different effects after the end: storing and saving a row,
    // showing the chooser again, and saving without a row.
    for (const QString& target : {u"micro.Command2"_s, u"micro.Command1"_s, u"config.Command4"_s}) {
        if (auto* button =
                run.control<QAbstractButton>(target.section(u'.', 0, 0), target.section(u'.', 1))) {
            // The click is made on the button directly rather than by a played event, because the
            // screen is hidden now and would not be there for a mouse to hit.
            button->click();
        }
    }
    // A close through the frame means Quit while the run lasts, so it is one more way in which a
    // second save could start.
    CloseThroughFrame(*run.window(u"micro"_s));

    // The count must still be 1, no main screen may have come back, as the chooser would through
    // micro.Command1, and the removed file must not have been made again.
    QCOMPARE(run.ends(), 1);
    QCOMPARE(run.visibleMainScreen(), QString());
    QCOMPARE(run.valueFile(), kNoFile);
    QVERIFY(!saved.isEmpty());
}

}  // namespace velmorad::screens::testing

// The test has its own main() so that RunGuiTest() can apply the program's fonts, style and
// accessible roles before the tests run. The value returned is that of QTest::qExec(), 0 when
// nothing failed.
int main(int argc, char* argv[]) {
    return velmorad::screens::testing::RunGuiTest<velmorad::screens::testing::FlowTest>(argc, argv);
}

#include "flow_test.moc"
