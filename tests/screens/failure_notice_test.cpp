// When printing or the help viewer fails: the notice e3 over the screen it
// came from, in the program's style, saying what failed and what to do; the
// screen stays usable and no entry changes.

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "flow_harness.h"

namespace velmorad::screens::testing {
namespace {

using namespace Qt::StringLiterals;

// What e3 must show: the first text in Label1, the second in Label2, compared word for word.
const Failure kNoPrinter{"The screen was not printed: no printer is set up.",
                         "Add a printer in the system's settings, then press Print Form again."};
const Failure kNoViewer{"No help can be shown: the help viewer could not be started.",
                        "Install a web browser, then choose Help again."};

QString LabelText(const FlowHarness& run, const QString& name) {
    return run.control<QLabel>(u"e3"_s, name)->text();
}

}  // namespace

class FailureNoticeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QuietenOffscreenNotes(); }
    void init() { FailOnWarnings(); }

    void failureIsToldOverItsScreen_data();
    void failureIsToldOverItsScreen();
    void quitWithTheNoticeUpLeavesNoWindow();
};

// Each row pairs a failing event with one way to put e3 away, so the OK button and the frame's
// close are both tried for printing and for help. The screen has no column of its own: the test
// reads it from the part of `failing` before the dot, so that event must belong to the screen
// where `toScreen` ends.
void FailureNoticeTest::failureIsToldOverItsScreen_data() {
    QTest::addColumn<QStringList>("toScreen");
    QTest::addColumn<QString>("failing");  // the event whose platform call fails
    QTest::addColumn<QString>("putAway");  // how the user puts e3 away
    QTest::addColumn<bool>("printing");

    const QStringList toMicro = {kAgree, kToMicro, u"micro.Text1=7"_s};
    QTest::newRow("Print Form on micro, OK")
        << toMicro << u"micro.Command3"_s << u"e3.Command1"_s << true;
    QTest::newRow("Print Form on strip, frame close")
        << QStringList{kAgree, ChooserButton(u"strip"_s), u"strip.Text1=7"_s} << u"strip.Command3"_s
        << u"close e3"_s << true;
    QTest::newRow("Help on micro, OK") << toMicro << u"micro.Help"_s << u"e3.Command1"_s << false;
    // Object names are matched with their case, so the chooser's `help` and micro's `Help` are two
    // different names.
    QTest::newRow("Help on the chooser, frame close")
        << QStringList{kAgree} << u"config.help"_s << u"close e3"_s << false;
}

// Twice in a row, as a user presses again: one notice stays, the screen
// behind it keeps its entries and answers, and the file is not touched.
void FailureNoticeTest::failureIsToldOverItsScreen() {
    QFETCH(QStringList, toScreen);
    QFETCH(QString, failing);
    QFETCH(QString, putAway);
    QFETCH(bool, printing);

    // An example row and two empty ones, written before the start and compared byte for byte at
    // the end.
    const QByteArray before = ValueFile(ExampleRow(), kEmptyRow, kEmptyRow);
    FlowHarness run(before);
    const Failure failure = printing ? kNoPrinter : kNoViewer;
    // Only the call under test fails. The other one reports an empty Failure, which stands for
    // success, so a notice can only come from the event in the row.
    run.print = [&](QWidget&) { return printing ? failure : Failure{}; };
    run.startHelpViewer = [&](QWidget&, const ToldFailure& told) {
        told(printing ? Failure{} : failure);
    };
    run.startRun();
    // The second press comes while e3 is already up. play() also checks after each event that
    // exactly one main screen is visible, so a notice that hid its screen would end the test here.
    QString played = run.play(toScreen + QStringList{failing, failing});
    QVERIFY2(played.isEmpty(), qPrintable(played));

    // "micro.Command3" gives "micro".
    const QString screen = failing.section(u'.', 0, 0);
    ScreenWindow* notice = run.window(u"e3"_s);
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->windowTitle(), u"Brenwick"_s);
    QVERIFY(!notice->parentWidget());
    // With no parent widget, this link between the native windows is what ties the notice to its
    // screen.
    QCOMPARE(notice->windowHandle()->transientParent(), run.window(screen)->windowHandle());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notice);
    QVERIFY(accessible && accessible->role() == QAccessible::AlertMessage);
    QCOMPARE(LabelText(run, u"Label1"_s), QString::fromStdString(failure.what));
    QCOMPARE(LabelText(run, u"Label2"_s), QString::fromStdString(failure.remedy));
    auto* ok = run.control<QAbstractButton>(u"e3"_s, u"Command1"_s);
    QCOMPARE(ok->text(), u"OK"_s);
    QCOMPARE(run.visibleMainScreen(), screen);

    played = run.play({putAway});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QVERIFY(!notice->isVisible());
    QCOMPARE(run.visibleMainScreen(), screen);
    // Nothing was typed on the chooser, so the check of entries is for the calculator screens
    // only.
    if (screen != u"config") {
        QCOMPARE(run.control<QLineEdit>(screen, u"Text1"_s)->text(), u"7"_s);
        played = run.play({screen + u".Text1=8"_s});
        QVERIFY2(played.isEmpty(), qPrintable(played));
        QCOMPARE(run.control<QLineEdit>(screen, u"Text1"_s)->text(), u"8"_s);
    }
    QCOMPARE(run.ends(), 0);
    // Text1 has gone to 7 and then 8 by now, yet nothing may be written before the user quits.
    QCOMPARE(run.valueFile(), before);
    // Two calls show that the second press reached the platform too and was not swallowed by the
    // open notice.
    QCOMPARE(printing ? run.prints() : run.helpStarts(), 2);
}

// Command2 is pressed while e3 is still visible, so the quit has to take the notice down along
// with the screen.
void FailureNoticeTest::quitWithTheNoticeUpLeavesNoWindow() {
    FlowHarness run;
    run.print = [](QWidget&) { return kNoPrinter; };
    run.startRun();
    const QString played = run.play({kAgree, kToMicro, u"micro.Command3"_s, u"micro.Command2"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QCOMPARE(run.ends(), 1);
    QCOMPARE(run.status(), kEndedSaved);
    for (const QString& name : kScreenNames) {
        // A screen that was never made gives nullptr here, which is as good as hidden.
        const ScreenWindow* shown = run.window(name);
        QVERIFY2(!shown || !shown->isVisible(), qPrintable(name));
    }
}

}  // namespace velmorad::screens::testing

int main(int argc, char* argv[]) {
    return velmorad::screens::testing::RunGuiTest<velmorad::screens::testing::FailureNoticeTest>(
        argc, argv);
}

#include "failure_notice_test.moc"
