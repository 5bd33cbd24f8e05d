// The end of a Windows session (log-off, shut-down) ends the run as closing
// the visible screen through its frame does. WM_ENDSESSION goes through Qt's
// event dispatcher to the program's native event filter, as on Windows.
#include <windows.h>

#include <QTest>

#include "flow_harness.h"
#include "platform/session_end.h"

namespace velmorad::screens::testing {
namespace {

using namespace Qt::StringLiterals;

// Posts the message to this thread and lets the event loop deliver it.
void SendSessionEnd(bool ending) {
    QVERIFY(::PostThreadMessageW(::GetCurrentThreadId(), WM_ENDSESSION, ending ? TRUE : FALSE, 0));
    QCoreApplication::processEvents();
}

class SessionEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QuietenOffscreenNotes(); }
    void init() { FailOnWarnings(); }

    void confirmedEndClosesTheVisibleScreenOnce_data();
    void confirmedEndClosesTheVisibleScreenOnce();
};

void SessionEndTest::confirmedEndClosesTheVisibleScreenOnce_data() {
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("opening screen: ends without writing") << QStringList{} << kNoFile;
    QTest::newRow("chooser: writes the table")
        << QStringList{kAgree} << ValueFile(kEmptyRow, kEmptyRow, kEmptyRow);
    QTest::newRow("microstrip: stores its row, then writes")
        << QStringList{kAgree, ChooserButton(u"micro"_s), u"micro.Text1=7"_s}
        << ValueFile(u"7,0,0,0,0,0,0,0,0,0,0,0"_s, kEmptyRow, kEmptyRow);
}

void SessionEndTest::confirmedEndClosesTheVisibleScreenOnce() {
    QFETCH(QStringList, events);
    QFETCH(QByteArray, file);
    FlowHarness run;
    run.startRun();
    const QString played = run.play(events);
    QVERIFY2(played.isEmpty(), qPrintable(played));
    SessionEndFilter filter([&run] { run.flow().endOnRequest(); });
    qApp->installNativeEventFilter(&filter);

    SendSessionEnd(false);  // another program refused: the session goes on
    QCOMPARE(run.ends(), 0);
    QVERIFY(!run.visibleMainScreen().isEmpty());

    SendSessionEnd(true);
    SendSessionEnd(true);  // every window of the program hears of it
    qApp->removeNativeEventFilter(&filter);
    QCOMPARE(run.ends(), 1);
    QCOMPARE(run.valueFile(), file);
}

}  // namespace
}  // namespace velmorad::screens::testing

int main(int argc, char* argv[]) {
    return velmorad::screens::testing::RunGuiTest<velmorad::screens::testing::SessionEndTest>(argc,
                                                                                              argv);
}

#include "session_end_test.moc"
