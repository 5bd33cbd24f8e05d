// Thousands of random clicks, menu choices, keystrokes and window closes on
// whatever the screens show, over many runs on one value file. After every
// action the flow must still be in one of its states: exactly one main screen
// while a run lasts, nothing on the display once it has ended, a file that
// reads back as 36 cells after every orderly end, and an untouched file after
// every other end.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calculator_screen.h"
#include "common/files.h"
#include "common/offscreen_notes.h"
#include "common/value_file_shape.h"
#include "flow_harness.h"
#include "kit/screen_window.h"
#include "platform/appearance.h"
#include "screen_flow.h"
#include "velmorad/values/entry_store.h"
#include "velmorad/values/rows.h"

namespace {

using velmorad::screens::CalculatorScreen;
using velmorad::screens::Failure;
using velmorad::screens::FlowPlatform;
using velmorad::screens::kMainScreens;
using velmorad::screens::ScreenFlow;
using velmorad::screens::ScreenId;
using velmorad::screens::ScreenWindow;
using velmorad::screens::ToldFailure;
using velmorad::screens::testing::kAllScreens;
using velmorad::testing::ReadBytes;
using velmorad::testing::WriteBytes;
using velmorad::values::ValueTable;

constexpr std::mt19937::result_type kSeed = 0x5EED2026;
constexpr int kActions = 5000;
constexpr std::size_t kHistoryLength = 30;

// Every this many runs, one starts from a file the reader refuses, so that the
// closing step meets e2.
constexpr int kUnreadableEvery = 4;
// Every third print or help fails, as without a printer or a viewer, so that
// e3 comes up over the screens.
constexpr int kFailingPlatformEvery = 3;
// A NUL byte first makes the file unreadable; dropped again, it is the file.
constexpr char kUnreadableMark = '\0';

// The answer of the printer or the help viewer to its count-th use.
Failure PlatformOutcome(int count) {
    if (count % kFailingPlatformEvery != 0) {
        return {};
    }
    return {"It failed.", "Try again."};
}

// A hand-edited file: blanks around numbers, an exponent, a value in the
// hidden third microstrip field, "Yes" on microstrip, and a short last row.
constexpr std::string_view kFirstFile =
    "8\r\n\r\n7.25\r\n\r\n2\r\n2\r\n 4.5 \r\n12\r\n10\r\n5\r\n-1\r\n0\r\n"
    "10\r\n2.5e1\r\n\r\n\r\n1\r\n6\r\n4\r\n10\r\n\r\n\r\n0\r\n-1\r\n"
    "5\r\n5\r\n5\r\n5\r\n";

constexpr std::string_view kLineEnd = "\r\n";

// The same cells with a blank on either side of every number, which the
// writer never writes: an end that should leave the file alone but rewrites
// it then shows.
std::string WithBlanks(std::string_view bytes) {
    std::string padded;
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find(kLineEnd), bytes.size());
        const std::string_view line = bytes.substr(0, end);
        const bool bare = !line.empty() && line.front() != ' ';
        const std::string_view blank = bare ? " " : "";
        padded.append(blank).append(line).append(blank);
        padded += kLineEnd;
        bytes.remove_prefix(std::min(end + kLineEnd.size(), bytes.size()));
    }
    return padded;
}

// What a file written at the closing step must be: 36 lines, each ended by
// CR LF and wholly empty or one number, that the reader takes back as the
// expected table and the writer then writes again byte for byte.
std::optional<std::string> ValueFileProblem(const std::filesystem::path& directory,
                                            const std::filesystem::path& scratch,
                                            const ValueTable& expected) {
    const std::string bytes = ReadBytes(directory / velmorad::values::kValueFileName);
    if (std::optional<std::string> problem = velmorad::testing::ValueFileShapeProblem(bytes)) {
        return problem;
    }
    ValueTable reread;
    velmorad::values::ReadValueFile(reread, directory);
    if (!(reread == expected)) {
        return "the file does not hold the table it should";
    }
    if (!velmorad::values::WriteValueFile(reread, scratch)) {
        return "the file could not be written again";
    }
    if (ReadBytes(scratch / velmorad::values::kValueFileName) != bytes) {
        return "writing what was read gives other bytes";
    }
    return std::nullopt;
}

class Monkey : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void randomActionsKeepTheFlowInItsStates();

private:
    struct Tally {
        std::array<int, std::size(kAllScreens)> shown{};
        int endsByQuit = 0;
        int endsWithoutSaving = 0;
        int replaced = 0;  // of unreadable files, after e2
        int kept = 0;
        int frameCloses = 0;
        int prints = 0;
        int helps = 0;
        int results = 0;  // clicks on "Calculate" that gave a result
    };

    void startRun();
    void act();
    void click(ScreenWindow& screen);
    void chooseMenuTitle(ScreenWindow& screen);
    void type(ScreenWindow& screen);
    void closeFrame(ScreenWindow& screen);
    [[nodiscard]] std::optional<std::string> runProblem() const;
    [[nodiscard]] std::optional<std::string> endProblem();
    void note(const QString& action);
    [[nodiscard]] QByteArray failure(int step, const std::string& problem) const;
    [[nodiscard]] std::vector<ScreenWindow*> visibleScreens() const;
    template <typename Widget>
    [[nodiscard]] std::vector<Widget*> visibleControls(const ScreenWindow& screen) const;
    [[nodiscard]] std::filesystem::path valueFile() const {
        return folder_ / velmorad::values::kValueFileName;
    }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    std::mt19937 random_{kSeed};
    QTemporaryDir directory_;
    QTemporaryDir scratch_;
    std::filesystem::path folder_;  // of the value file
    std::unique_ptr<ScreenFlow> flow_;
    std::string fileAtStart_;
    ValueTable tableAtStart_;
    int runs_ = 0;
    bool unreadable_ = false;  // this run started from a file the reader refuses
    int endsThisRun_ = 0;
    int statusThisRun_ = -1;
    ScreenWindow* lastScreen_ = nullptr;  // the main screen of the last action
    std::string platformProblem_;         // what a recorder saw go wrong
    std::deque<QString> history_;
    Tally tally_;
};

void Monkey::initTestCase() {
    velmorad::testing::QuietenOffscreenNotes();
    QVERIFY(directory_.isValid() && scratch_.isValid());
    folder_ = QDir(directory_.path()).filesystemPath();
    velmorad::screens::ApplyAppearance(*qApp);
    WriteBytes(valueFile(), kFirstFile);
}

void Monkey::startRun() {
    std::string bytes = ReadBytes(valueFile());
    if (!bytes.empty() && bytes.front() == kUnreadableMark) {
        bytes.erase(0, 1);
    }
    unreadable_ = ++runs_ % kUnreadableEvery == 0;
    WriteBytes(valueFile(),
               (unreadable_ ? std::string(1, kUnreadableMark) : std::string()) + WithBlanks(bytes));
    fileAtStart_ = ReadBytes(valueFile());
    tableAtStart_ = {};
    velmorad::values::ReadValueFile(tableAtStart_, folder_);
    endsThisRun_ = 0;
    lastScreen_ = nullptr;

    FlowPlatform platform;
    platform.printScreen = [this](QWidget& client, const ToldFailure& told) {
        ++tally_.prints;
        if (!qobject_cast<CalculatorScreen*>(client.window()) || !client.window()->isVisible()) {
            platformProblem_ = "printed something that is not a calculator screen on display";
        }
        told(PlatformOutcome(tally_.prints));
    };
    platform.startHelpViewer = [this](QWidget& /*client*/, const ToldFailure& told) {
        ++tally_.helps;
        told(PlatformOutcome(tally_.helps));
    };
    platform.endProgram = [this](int status) {
        ++endsThisRun_;
        statusThisRun_ = status;
    };
    platform.valueDirectory = folder_;
    flow_ = std::make_unique<ScreenFlow>(std::move(platform));
    flow_->start();
    note(QStringLiteral("-- new run"));
}

void Monkey::note(const QString& action) {
    history_.push_back(action);
    if (history_.size() > kHistoryLength) {
        history_.pop_front();
    }
}

QByteArray Monkey::failure(int step, const std::string& problem) const {
    QString text = QStringLiteral("after action %1 (seed %2): %3\nlast actions:")
                       .arg(step)
                       .arg(kSeed)
                       .arg(QString::fromStdString(problem));
    for (const QString& action : history_) {
        text += QStringLiteral("\n  ") + action;
    }
    return text.toLocal8Bit();
}

std::vector<ScreenWindow*> Monkey::visibleScreens() const {
    std::vector<ScreenWindow*> screens;
    for (const ScreenId id : kAllScreens) {
        if (ScreenWindow* screen = flow_->screen(id); screen && screen->isVisible()) {
            screens.push_back(screen);
        }
    }
    return screens;
}

template <typename Widget>
std::vector<Widget*> Monkey::visibleControls(const ScreenWindow& screen) const {
    std::vector<Widget*> controls;
    for (Widget* control : screen.client()->findChildren<Widget*>()) {
        if (control->isVisible() && control->isEnabled()) {
            controls.push_back(control);
        }
    }
    return controls;
}

void Monkey::click(ScreenWindow& screen) {
    const auto buttons = visibleControls<QAbstractButton>(screen);
    if (buttons.empty()) {
        return;
    }
    QAbstractButton* button = buttons[pick(static_cast<int>(buttons.size()))];
    note(screen.objectName() + QStringLiteral(": click ") + button->objectName());
    auto* calculator = qobject_cast<CalculatorScreen*>(&screen);
    const bool calculate = calculator && button->objectName() == QStringLiteral("Command4");
    std::optional<QSignalSpy> missing;
    if (calculate) {
        missing.emplace(calculator, &CalculatorScreen::dataMissing);
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    tally_.results += calculate && missing->isEmpty() ? 1 : 0;
}

// A click on the title where the menu bar shows it, as the user would.
void Monkey::chooseMenuTitle(ScreenWindow& screen) {
    auto* bar = qobject_cast<QMenuBar*>(screen.menuWidget());
    if (!bar) {
        return;
    }
    const QList<QAction*> titles = bar->actions();
    QAction* title = titles[pick(static_cast<int>(titles.size()))];
    note(screen.objectName() + QStringLiteral(": menu ") + title->objectName());
    const QRect where = bar->actionGeometry(title);
    if (where.isEmpty() || !bar->rect().contains(where)) {
        platformProblem_ = "menu title " + title->objectName().toStdString() + " of " +
                           screen.objectName().toStdString() + " is not on the menu bar";
        return;
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, where.center());
}

// A click into a field, then a burst of keys to whatever holds the focus:
// mostly characters of numbers, some other printable ones, and the keys that
// move, confirm, cancel or erase.
void Monkey::type(ScreenWindow& screen) {
    const auto fields = visibleControls<QLineEdit>(screen);
    if (fields.empty()) {
        return;
    }
    QLineEdit* field = fields[pick(static_cast<int>(fields.size()))];
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    static constexpr std::string_view kNumberCharacters = "0123456789012345.e- ";
    static constexpr std::array kKeys = {Qt::Key_Tab,    Qt::Key_Backtab,   Qt::Key_Return,
                                         Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Delete,
                                         Qt::Key_Home,   Qt::Key_End,       Qt::Key_Space};
    QString keys;
    const int count = 1 + pick(8);
    for (int i = 0; i < count; ++i) {
        QWidget* target = screen.focusWidget();
        if (flow_->ended() || !screen.isVisible() || !target || !target->isVisible()) {
            break;
        }
        const int kind = pick(10);
        if (kind < 6) {
            const char c = kNumberCharacters[pick(static_cast<int>(kNumberCharacters.size()))];
            QTest::keyClick(target, c);
            keys += QLatin1Char(c);
        } else if (kind < 8) {
            const char c = static_cast<char>(' ' + pick(95));  // printable ASCII
            QTest::keyClick(target, c);
            keys += QLatin1Char(c);
        } else {
            const Qt::Key key = kKeys[pick(static_cast<int>(kKeys.size()))];
            QTest::keyClick(target, key);
            keys += QLatin1Char('<') + QKeySequence(key).toString() + QLatin1Char('>');
        }
    }
    note(screen.objectName() + QStringLiteral(": type into ") + field->objectName() +
         QStringLiteral(" \"") + keys + QStringLiteral("\""));
}

void Monkey::closeFrame(ScreenWindow& screen) {
    note(screen.objectName() + QStringLiteral(": frame close"));
    ++tally_.frameCloses;
    velmorad::screens::testing::CloseThroughFrame(screen);
}

void Monkey::act() {
    const std::vector<ScreenWindow*> screens = visibleScreens();
    if (screens.empty()) {
        return;
    }
    ScreenWindow& screen = *screens[pick(static_cast<int>(screens.size()))];
    // The notices' actions (e2's come after the quit) leave the one that counts.
    if (std::any_of(kMainScreens.begin(), kMainScreens.end(),
                    [&](ScreenId id) { return flow_->screen(id) == &screen; })) {
        lastScreen_ = &screen;
    }
    const int move = pick(100);
    if (move < 40) {
        click(screen);
    } else if (move < 88) {
        type(screen);
    } else if (move < 98) {
        chooseMenuTitle(screen);
    } else {
        closeFrame(screen);
    }
}

// While a run lasts: one main screen, perhaps the notice, no closing screen,
// no other window, and the value table as it was read; or, once the closing
// step has met a file it may not replace, e2 instead of a main screen.
std::optional<std::string> Monkey::runProblem() const {
    int mainScreens = 0;
    for (const ScreenId id : kMainScreens) {
        const ScreenWindow* screen = flow_->screen(id);
        mainScreens += screen && screen->isVisible() ? 1 : 0;
    }
    const ScreenWindow* notSaved = flow_->screen(ScreenId::E2);
    const bool telling = notSaved && notSaved->isVisible();
    if (telling && !unreadable_) {
        return "e2 is up, though every save here succeeds";
    }
    if (mainScreens != (telling ? 0 : 1)) {
        return std::to_string(mainScreens) + " main screens are visible";
    }
    if (const ScreenWindow* end = flow_->screen(ScreenId::CEnd); end && end->isVisible()) {
        return "the closing screen is visible";
    }
    const std::vector<ScreenWindow*> screens = visibleScreens();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() &&
            std::find(screens.begin(), screens.end(), window) == screens.end()) {
            return "a window that is no screen is visible: " + window->objectName().toStdString();
        }
    }
    if (endsThisRun_ != 0) {
        return "the program was ended but the flow goes on";
    }
    if (!telling && !(flow_->valueTable() == tableAtStart_)) {
        return "the value table changed before the closing step";
    }
    return std::nullopt;
}

// Once a run has ended: it ended once, nothing is left on the display, and
// the file was written by the closing step or else left alone.
std::optional<std::string> Monkey::endProblem() {
    if (endsThisRun_ != 1) {
        return "the program was ended " + std::to_string(endsThisRun_) + " times";
    }
    // Every save here succeeds and the other ends have nothing to save; only
    // an unreadable file, kept at the user's word, ends with the entries lost.
    const bool kept = statusThisRun_ == velmorad::screens::kEndedNotSaved;
    if (statusThisRun_ != velmorad::screens::kEndedSaved && !(kept && unreadable_)) {
        return "the program ended with status " + std::to_string(statusThisRun_);
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            return "window " + window->objectName().toStdString() + " is visible after the end";
        }
    }
    if (kept) {
        ++tally_.kept;
        if (ReadBytes(valueFile()) != fileAtStart_) {
            return "the unreadable file changed although the user kept it";
        }
        return std::nullopt;
    }
    if (flow_->screen(ScreenId::CEnd)) {
        ++tally_.endsByQuit;
        tally_.replaced += unreadable_ ? 1 : 0;
        // Only the screen that quit stores its row, and a quit on the
        // chooser stores nothing.
        ValueTable expected = tableAtStart_;
        if (auto* calculator = qobject_cast<CalculatorScreen*>(lastScreen_)) {
            velmorad::values::StoreRow(expected, calculator->configuration(), *calculator);
        }
        return ValueFileProblem(folder_, QDir(scratch_.path()).filesystemPath(), expected);
    }
    ++tally_.endsWithoutSaving;
    if (ReadBytes(valueFile()) != fileAtStart_) {
        return "the value file changed although the closing step did not run";
    }
    return std::nullopt;
}

void Monkey::randomActionsKeepTheFlowInItsStates() {
    // The closing step's line for each unreadable file would bury a failure.
    const velmorad::screens::testing::CapturedErrors notSavedLines;
    startRun();
    for (int step = 1; step <= kActions; ++step) {
        act();
        QCoreApplication::processEvents();
        if (!platformProblem_.empty()) {
            QFAIL(failure(step, platformProblem_).constData());
        }
        if (flow_->ended()) {
            if (const auto problem = endProblem()) {
                QFAIL(failure(step, *problem).constData());
            }
            startRun();
        }
        if (const auto problem = runProblem()) {
            QFAIL(failure(step, *problem).constData());
        }
        for (std::size_t i = 0; i < kAllScreens.size(); ++i) {
            const ScreenWindow* screen = flow_->screen(kAllScreens[i]);
            tally_.shown[i] += screen && screen->isVisible() ? 1 : 0;
        }
    }

    std::ostringstream summary;
    summary << "screens on display (steps): c_open " << tally_.shown[0] << ", config "
            << tally_.shown[1] << ", micro " << tally_.shown[2] << ", embed " << tally_.shown[3]
            << ", strip " << tally_.shown[4] << ", e1 " << tally_.shown[5] << ", e2 "
            << tally_.shown[6] << ", e3 " << tally_.shown[7] << "; ends by Quit "
            << tally_.endsByQuit << " (" << tally_.replaced
            << " over an unreadable file), unreadable files kept " << tally_.kept << ", other ends "
            << tally_.endsWithoutSaving << "; frame closes " << tally_.frameCloses << ", prints "
            << tally_.prints << ", help " << tally_.helps << ", results " << tally_.results;
    qInfo("%s", summary.str().c_str());

    // A monkey that never reaches a screen or an end proves nothing about it.
    // (The closing screen, last in the list, is never displayed.)
    for (std::size_t i = 0; i + 1 < kAllScreens.size(); ++i) {
        QVERIFY2(tally_.shown[i] > 0, "a screen was never on display");
    }
    QVERIFY(tally_.endsByQuit > 0);
    QVERIFY(tally_.replaced > 0);
    QVERIFY(tally_.kept > 0);
    QVERIFY(tally_.endsWithoutSaving > 0);
    QVERIFY(tally_.frameCloses > 0);
    QVERIFY(tally_.prints > 0);
    QVERIFY(tally_.helps > 0);
    QVERIFY(tally_.results > 0);
}

}  // namespace

QTEST_MAIN(Monkey)
#include "monkey_test.moc"
