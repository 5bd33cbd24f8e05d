/*
 * Plays a user's part against a ScreenFlow and checks the screens after each step. startRun()
 * builds the flow on platform calls that count themselves and pass on to functions a test can
 * replace; it must come before play() or a look at a window, since both go through the current
 * flow. play() turns event strings into clicks, keys and closes, and stops at the first one that
 * cannot be done or that breaks an invariant. An event filter on the application keeps the list of
 * screens shown, which those invariants read. Apart from this, CapturedErrors diverts standard
 * error so that a test can read the lines marked "velmorad: ".
 */
#include "flow_harness.h"

#include <QtTest/qtestspontaneevent.h>
#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>

#include "CROSSEND.h"
#include "CROSS_1.h"
#include "CROSS_2.h"
#include "CROSS_6.h"
#include "failure_notice.h"
#include "not_saved_notice.h"
#include "velmorad/values/entry_store.h"

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmorad::screens::testing {

using namespace Qt::StringLiterals;

namespace {

// The name is passed with its length, so it need not end in a NUL.
QString ValueFilePath(const QString& directory) {
    return directory + u'/' +
           QString::fromLatin1(values::kValueFileName.data(),
                               qsizetype(values::kValueFileName.size()));
}

// Where a user clicks a control: an option on its round indicator, anything
// else in its middle.
QPoint ClickPoint(const QWidget& control) {
    // An option can be wider than its circle and words, so its middle is no sure place for a
    // click; the style knows where the circle is drawn.
    if (const auto* option = qobject_cast<const QRadioButton*>(&control)) {
        QStyleOptionButton style;
        style.initFrom(option);
        return option->style()
            ->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option)
            .center();
    }
    return control.rect().center();
}

}  // namespace

// The calculator screens take their names from their layouts through the default case. A new
// screen that is not a calculator needs a case of its own, as the table's entry is used there
// unchecked.
const char* ScreenName(ScreenId id) {
    switch (id) {
        case ScreenId::COpen:
            return COpen::kName;
        case ScreenId::Config:
            return Config::kName;
        case ScreenId::E1:
            return E1::kName;
        case ScreenId::CEnd:
            return CEnd::kName;
        case ScreenId::E2:
            return E2::kName;
        case ScreenId::E3:
            return E3::kName;
        default:
            return CalculatorScreenOf(id)->layout->name;
    }
}

QStringList ScreenNames(std::span<const ScreenId> ids) {
    QStringList names;
    for (const ScreenId id : ids) {
        names << QString::fromLatin1(ScreenName(id));
    }
    return names;
}

// An unknown name gives nullptr. ChooserButton() and RowOf() use the result at once, so they must
// be given a calculator's name.
const CalculatorScreenEntry* CalculatorNamed(const QString& name) {
    for (const CalculatorScreenEntry& calculator : kCalculatorScreens) {
        if (name == QLatin1String(calculator.layout->name)) {
            return &calculator;
        }
    }
    return nullptr;
}

// The result has the "screen.control" form that play() takes as a click.
QString ChooserButton(const QString& calculator) {
    return u"config."_s + QString::fromLatin1(CalculatorNamed(calculator)->chooserButton);
}

int RowOf(const QString& calculator) {
    return values::RowOf(CalculatorNamed(calculator)->layout->configuration);
}

// Each cell becomes a line of its own ended by CR LF, 36 lines for the three rows. An empty cell
// still counts, so even a row without values needs its 11 commas.
QByteArray ValueFile(const QString& row1, const QString& row2, const QString& row3) {
    QByteArray bytes;
    for (const QString& row : {row1, row2, row3}) {
        const QStringList cells = row.split(u',');
        if (cells.size() != values::kCellsPerRow) {
            qFatal("a value file row needs 12 cells: \"%s\"", qPrintable(row));
        }
        for (const QString& cell : cells) {
            bytes += cell.toLatin1() + "\r\n";
        }
    }
    return bytes;
}

// The strings lack the screen's name, which playOne() needs in front, as in "micro.Text1=7".
QStringList ExampleTyping() {
    QStringList typing;
    for (const auto& [field, text] : velmorad::testing::kExampleEntries) {
        if (field == calc::Field::ZoTolerance) {  // shown once "Yes" is chosen
            typing << u"Option1"_s;
        }
        typing << u"Text%1=%2"_s.arg(calc::NumberOf(field)).arg(QLatin1String(text));
    }
    return typing;
}

// The fields differ by screen: strip takes Text1 to Text8, embed leaves out Text3 and Text4, and
// any other name gets the set without Text2 to Text4.
QStringList CompleteTyping(const QString& calculator) {
    if (calculator == u"embed"_s) {
        return {u"Text1=5"_s,  u"Text2=10"_s,  u"Text5=0.5"_s,
                u"Text6=20"_s, u"Text7=4.5"_s, u"Text8=8"_s};
    }
    if (calculator == u"strip"_s) {
        return {u"Text1=10"_s, u"Text2=20"_s, u"Text3=20"_s,  u"Text4=10"_s,
                u"Text5=1"_s,  u"Text6=3"_s,  u"Text7=4.2"_s, u"Text8=8"_s};
    }
    return {u"Text1=10"_s, u"Text5=1"_s, u"Text6=6"_s, u"Text7=4"_s, u"Text8=10"_s};
}

QString ExampleRow() {
    QStringList cells(values::kCellsPerRow);
    for (const auto& [field, text] : velmorad::testing::kExampleEntries) {
        // Cells are numbered from 1 and the list from 0. Cells that no entry fills stay empty.
        cells[values::CellOf(field) - 1] = QLatin1String(text);
    }
    cells[values::kYesCell - 1] = u"-1"_s;  // selected
    cells[values::kNoCell - 1] = u"0"_s;
    return cells.join(u',');
}

// This only hands the event to the window. Unlike QWidget::close(), it does not hide a window that
// accepts it, so the window's own handling has to.
void CloseThroughFrame(QWidget& window) {
    // A close event marked spontaneous, delivered as QtTest delivers its own
    // input (sendEvent() would clear the mark).
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    qApp->notify(&window, &close);
}

void FailOnWarnings() {
    // QtTest forgets the pattern when a test function ends, so this belongs in init(), which runs
    // before each one, and not in initTestCase().
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

FlowHarness::FlowHarness(const QByteArray& valueFile) {
    // Both calls succeed unless a test replaces them. They are looked up when called, so a
    // replacement works even after startRun().
    print = [](QWidget& /*client*/) { return Failure{}; };
    startHelpViewer = [](QWidget& /*client*/, const ToldFailure& told) { told({}); };
    if (valueFile != kNoFile) {
        QFile file(ValueFilePath(directory()));
        if (!file.open(QIODevice::WriteOnly) || file.write(valueFile) != valueFile.size()) {
            qFatal("cannot write the value file in %s", qPrintable(directory()));
        }
    }
    // Installed on the application and before any flow exists, so it also sees the windows made
    // later.
    qApp->installEventFilter(this);
}

FlowHarness::~FlowHarness() {
    qApp->removeEventFilter(this);
}

ScreenFlow& FlowHarness::startRun() {
    // The old flow goes first, so that nothing it shows while ending is listed for the new run.
    // The counts of prints, help starts and ends are not reset and add up over runs.
    flow_.reset();
    displayed_.clear();
    flow_ = std::make_unique<ScreenFlow>(FlowPlatform{
        .printScreen =
            [this](QWidget& client, const ToldFailure& told) {
                // Counted before the call, so failed attempts count as well.
                ++prints_;
                told(print(client));
            },
        .startHelpViewer =
            [this](QWidget& client, const ToldFailure& told) {
                ++helpStarts_;
                // The test's function gets `told` itself and may answer later, while printing is
                // answered at once.
                startHelpViewer(client, told);
            },
        .endProgram =
            [this](int status) {
                // The end is only noted; the test program runs on and can look at what is left on
                // the display.
                ++ends_;
                status_ = status;
            },
        .valueDirectory = directory().toStdString(),
    });
    flow_->start();
    return *flow_;
}

ScreenWindow* FlowHarness::window(const QString& name) const {
    for (const ScreenId id : kAllScreens) {
        if (name == QLatin1String(ScreenName(id))) {
            return flow_->screen(id);
        }
    }
    return nullptr;
}

// Returns the first visible one in the order of kMainScreens, or an empty string when there is
// none, as while e2 is up.
QString FlowHarness::visibleMainScreen() const {
    for (const QString& name : kMainScreens) {
        if (const ScreenWindow* shown = window(name); shown && shown->isVisible()) {
            return name;
        }
    }
    return {};
}

QByteArray FlowHarness::valueFile() const {
    QFile file(ValueFilePath(directory()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : kNoFile;
}

bool FlowHarness::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && qobject_cast<ScreenWindow*>(watched)) {
        displayed_.append(watched->objectName());
    }
    // The event is only observed and goes on to its window.
    return false;
}

// An empty result means success. Otherwise it names the event: "micro.Text9=5" with that field
// hidden gives "micro.Text9=5: no such control on the display".
QString FlowHarness::play(const QStringList& events) {
    for (const QString& event : events) {
        if (QString error = playOne(event); !error.isEmpty()) {
            return event + u": "_s + error;
        }
        if (QString error = checkInvariants(); !error.isEmpty()) {
            return u"after "_s + event + u": "_s + error;
        }
    }
    return {};
}

// A user can only act on a visible window's visible controls.
QString FlowHarness::playOne(const QString& event) {
    // The two close forms have no dot and are taken before the split below. This one needs only a
    // native window, so it can also ask a hidden screen to close; 12 is the length of the prefix.
    if (event.startsWith(u"asked-close ")) {
        ScreenWindow* target = window(event.mid(12));
        if (!target || !target->windowHandle()) {
            return u"the window was never made"_s;
        }
        target->windowHandle()->close();
        return {};
    }
    if (event.startsWith(u"close ")) {
        ScreenWindow* target = window(event.mid(6));
        if (!target || !target->isVisible()) {
            return u"the window is not on the display"_s;
        }
        CloseThroughFrame(*target);
        return {};
    }
    // Only the first dot and equals sign count, so a value may hold a dot: in "micro.Text8=0.5"
    // they are at 5 and 11, and the 5 characters from 6 on give "Text8".
    const auto dot = event.indexOf(u'.');
    const auto equals = event.indexOf(u'=');
    const QString screen = event.left(dot);
    const QString name = event.mid(dot + 1, equals < 0 ? -1 : equals - dot - 1);
    ScreenWindow* target = window(screen);
    if (!target || !target->isVisible()) {
        return u"the screen is not on the display"_s;
    }
    // Menu titles are actions, not widgets, so they are looked for first and clicked through the
    // bar at their place in it.
    if (auto* title = target->findChild<QAction*>(name)) {
        QMenuBar* bar = target->menuBar();
        const QRect place = bar->actionGeometry(title);
        if (!bar->isVisible() || place.isEmpty()) {
            return u"the menu title is not on the display"_s;
        }
        QTest::mouseClick(bar, Qt::LeftButton, {}, place.center());
        return {};
    }
    auto* control = target->client()->findChild<QWidget*>(name);
    if (!control || !control->isVisible()) {
        return u"no such control on the display"_s;
    }
    if (equals >= 0) {
        auto* field = qobject_cast<QLineEdit*>(control);
        if (!field) {
            return u"not a text field"_s;
        }
        // Real keys are used because setText() would pass by the field's handling of typed input.
        // "Text8=" with nothing after it just empties the field.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, event.mid(equals + 1));
        return {};
    }
    QTest::mouseClick(control, Qt::LeftButton, {}, ClickPoint(*control));
    return {};
}

// While the program runs exactly one main screen is visible, or none while e2 is up; after the end
// no main screen and no notice may remain.
QString FlowHarness::checkInvariants() const {
    qsizetype visible = 0;
    for (const QString& name : kMainScreens) {
        const ScreenWindow* shown = window(name);
        visible += shown && shown->isVisible() ? 1 : 0;
    }
    const auto shown = [this](const QString& name) {
        const ScreenWindow* notice = window(name);
        return notice && notice->isVisible();
    };
    if (flow_->ended()) {
        if (visible != 0 || shown(u"e1"_s) || shown(u"e2"_s) || shown(u"e3"_s)) {
            return u"a window is left on the display after the end"_s;
        }
    } else if (visible != (shown(u"e2"_s) ? 0 : 1)) {
        return QString::number(visible) + u" main screens are visible"_s;
    }
    // The list of shown windows is asked here, since a screen that came and went within one event
    // would no longer be visible.
    if (displayed_.contains(u"c_end"_s)) {
        return u"the closing screen was displayed"_s;
    }
    if (displayed_.count(u"c_open"_s) > 1) {
        return u"the opening screen was displayed again"_s;
    }
    return {};
}

// On Linux a pipe, which the file size limits some tests set do not cut;
// Windows has no such limit, and a file does not block a reader.
CapturedErrors::CapturedErrors() {
    // Text still in the buffer belongs to the old destination and must leave before the switch.
    std::fflush(stderr);
    previous_ = dup(fileno(stderr));
#ifdef Q_OS_WIN
    std::FILE* file = std::tmpfile();
    if (!file) {
        qFatal("no temporary file for standard error");
    }
    read_ = dup(fileno(file));
    dup2(fileno(file), fileno(stderr));
    // Closes only the file's own descriptor; the two duplicates keep it open.
    std::fclose(file);
#else
    std::array<int, 2> ends{};
    // Without O_NONBLOCK, text() would wait for ever on an empty pipe. O_CLOEXEC keeps these ends
    // out of started programs, while the copy made by dup2() does not carry the flag, so their
    // standard error is still captured.
    if (::pipe2(ends.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
        qFatal("no pipe for standard error");
    }
    read_ = ends[0];
    dup2(ends[1], fileno(stderr));
    close(ends[1]);
#endif
}

CapturedErrors::~CapturedErrors() {
    // Flushed while still diverted, or captured text would come out on the restored stream.
    std::fflush(stderr);
    dup2(previous_, fileno(stderr));
    close(previous_);
    close(read_);
}

// Returns all marked lines since the capture began, not just new ones: a pipe gives its bytes only
// once, so they are kept in `written_`.
QString CapturedErrors::text() const {
    std::fflush(stderr);
#ifdef Q_OS_WIN
    // The duplicates share one file position with standard error. Reading on to the end below puts
    // it back where the next write belongs.
    _lseek(read_, 0, SEEK_SET);
#endif
    std::array<char, 4096> buffer{};
    for (;;) {
        const auto got = ::read(read_, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got <= 0) {
            break;
        }
        written_.append(buffer.data(), static_cast<qsizetype>(got));
    }
    QString lines;
    for (const QByteArray& line : written_.split('\n')) {
        // Lines without the mark, such as those of libraries, are dropped; "velmorad: x\r" comes
        // back as "velmorad: x\n".
        if (line.startsWith("velmorad: ")) {
            lines += QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line) + u'\n';
        }
    }
#ifdef Q_OS_WIN
    written_.clear();  // the file is read from its start each time
#endif
    return lines;
}

}  // namespace velmorad::screens::testing
