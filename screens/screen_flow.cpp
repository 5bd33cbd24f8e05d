#include "screen_flow.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <string>
#include <vector>

#include "CROSSEND.h"
#include "CROSS_1.h"
#include "CROSS_2.h"
#include "CROSS_6.h"
#include "calculator_screen.h"
#include "error_line.h"
#include "failure_notice.h"
#include "help_viewer.h"
#include "not_saved_notice.h"
#include "screen_printer.h"
#include "velmorad/values/rows.h"
#include "velmorad/values/value_file.h"

namespace velmorad::screens {
namespace {

// How many characters of a rejected line the reason quotes.
constexpr std::size_t kQuotedLineLength = 40;

// Why the file's text cannot be kept as it stands: its first line that held
// no number, quoted, and how many more there are.
std::string RejectedLinesReason(const std::vector<values::RejectedLine>& rejected) {
    const values::RejectedLine& first = rejected.front();
    std::string text = first.text.substr(0, kQuotedLineLength);
    if (first.text.size() > kQuotedLineLength) {
        text += "...";
    }
    std::string reason = "line " + std::to_string(first.line) + " holds \"" + text +
                         "\", which is not a number this program can read";
    if (rejected.size() > 1) {
        reason += ", and " + std::to_string(rejected.size() - 1) + " more line" +
                  (rejected.size() > 2 ? "s hold" : " holds") + " no number";
    }
    return reason;
}

template <typename Action>
void OnClick(ScreenWindow& screen, const char* control, QObject* context, Action action) {
    auto* button = screen.client()->findChild<QAbstractButton*>(QString::fromLatin1(control));
    QObject::connect(button, &QAbstractButton::clicked, context, action);
}

}  // namespace

FlowPlatform SystemPlatform() {
    return {
        .printScreen = PrintOnDefaultPrinter,
        .startHelpViewer = StartHelpViewer,
        // Not QCoreApplication::quit(), which would close every window and
        // so run their frame-close actions on the way out.
        .endProgram = [](int status) { QCoreApplication::exit(status); },
    };
}

ScreenFlow::ScreenFlow(FlowPlatform platform) : platform_(std::move(platform)) {}

ScreenFlow::~ScreenFlow() = default;

void ScreenFlow::start() {
    show(ScreenId::COpen);
}

ScreenWindow* ScreenFlow::screen(ScreenId id) const {
    const auto found = screens_.find(id);
    return found == screens_.end() ? nullptr : found->second.get();
}

// The screen, created on its first use.
ScreenWindow& ScreenFlow::instance(ScreenId id) {
    ScreenWindow* window = screen(id);
    return window ? *window : create(id);
}

void ScreenFlow::show(ScreenId id) {
    instance(id).display();
}

// e1 over the calculator screen that asked for it.
void ScreenFlow::showNotice(ScreenWindow& over) {
    instance(ScreenId::E1).keepAbove(over);
    show(ScreenId::E1);
}

void ScreenFlow::hide(ScreenId id) {
    if (ScreenWindow* window = screen(id); window && !displayGone_) {
        window->hide();
    }
}

void ScreenFlow::endProgram(int status) {
    ended_ = true;
    for (const auto& made : screens_) {
        hide(made.first);
    }
    platform_.endProgram(status);
}

void ScreenFlow::endOnRequest() {
    if (ended_) {
        return;  // a second request while the run ends changes nothing
    }
    unattended_ = true;
    // e1 is never the visible screen: it only ever stands beside one.
    for (const ScreenId id : kMainScreens) {
        if (ScreenWindow* window = screen(id); window && window->isVisible()) {
            Q_EMIT window->frameClosed();
            return;
        }
    }
    if (ScreenWindow* notSaved = screen(ScreenId::E2); notSaved && notSaved->isVisible()) {
        Q_EMIT notSaved->frameClosed();
    }
}

void ScreenFlow::endWithoutDisplay() {
    displayGone_ = true;
    endOnRequest();
}

// A screen comes into being with its controls in their initial state, its
// events bound, and its load action run, before it is first displayed.
ScreenWindow& ScreenFlow::create(ScreenId id) {
    if (const CalculatorScreenEntry* calculator = CalculatorScreenOf(id)) {
        return createCalculator(*calculator);
    }
    auto& slot = screens_[id];
    switch (id) {
        case ScreenId::COpen:
            slot = std::make_unique<COpen>();
            bindOpening(*slot);
            // What the file says now is read again at the closing step.
            values::ReadValueFile(table_, platform_.valueDirectory);
            break;
        case ScreenId::Config:
            slot = std::make_unique<Config>();
            bindChooser(*slot);
            break;
        case ScreenId::E1:
            slot = std::make_unique<E1>();
            bindNotice(*slot, ScreenId::E1);
            break;
        case ScreenId::CEnd:
            // Made by the closing step, which is its load; never displayed.
            slot = std::make_unique<CEnd>();
            break;
        case ScreenId::E2:
            slot = std::make_unique<E2>();
            bindNotSaved(*slot);
            break;
        case ScreenId::E3:
            slot = std::make_unique<E3>();
            bindNotice(*slot, ScreenId::E3);
            break;
        default:
            break;  // the calculator screens, made above
    }
    return *slot;
}

// A calculator screen is filled from its row of the table when it is made.
ScreenWindow& ScreenFlow::createCalculator(const CalculatorScreenEntry& entry) {
    auto calculator = std::make_unique<CalculatorScreen>(*entry.layout);
    bindCalculator(*calculator, entry.id);
    values::RestoreRow(table_, calculator->configuration(), *calculator);
    auto& slot = screens_[entry.id];
    slot = std::move(calculator);
    return *slot;
}

// c_open: "Agree" leads on to the chooser, "Disagree" ends at once, writing
// nothing; closing the window means "Disagree".
void ScreenFlow::bindOpening(ScreenWindow& screen) {
    OnClick(screen, "Command1", this, [this] {
        hide(ScreenId::COpen);
        show(ScreenId::Config);
    });
    OnClick(screen, "Command2", this, [this] { endProgram(kEndedSaved); });
    connect(&screen, &ScreenWindow::frameClosed, this, [this] { endProgram(kEndedSaved); });
}

// config: a calculator screen per button, "Quit" without storing anything;
// closing the window means "Quit".
void ScreenFlow::bindChooser(ScreenWindow& screen) {
    for (const CalculatorScreenEntry& calculator : kCalculatorScreens) {
        OnClick(screen, calculator.chooserButton, this, [this, id = calculator.id] {
            hide(ScreenId::Config);
            show(id);
        });
    }
    const auto quit = [this] {
        hide(ScreenId::Config);
        closingStep();
    };
    OnClick(screen, "Command4", this, quit);
    connect(&screen, &ScreenWindow::frameClosed, this, quit);
    bindHelp(screen);
}

// A calculator screen's ways on, its printing and its help; the screen binds
// its own controls. Closing the window means "Quit".
void ScreenFlow::bindCalculator(CalculatorScreen& screen, ScreenId id) {
    OnClick(screen, "Command1", this, [this, id] {
        hide(id);
        show(ScreenId::Config);
    });
    OnClick(screen, "Command2", this, [this, &screen, id] { quitCalculator(screen, id); });
    OnClick(screen, "Command3", this,
            [this, &screen] { tellFailure(screen, platform_.printScreen(*screen.client())); });
    connect(&screen, &CalculatorScreen::dataMissing, this, [this, &screen] { showNotice(screen); });
    connect(&screen, &ScreenWindow::frameClosed, this,
            [this, &screen, id] { quitCalculator(screen, id); });
    bindHelp(screen);
}

// e1 and e3: "OK", or closing the window, puts the notice away.
void ScreenFlow::bindNotice(ScreenWindow& screen, ScreenId id) {
    OnClick(screen, "Command1", this, [this, id] { hide(id); });
    connect(&screen, &ScreenWindow::frameClosed, this, [this, id] { hide(id); });
}

// e2: "Try Again" saves again, "Replace It" writes over the unreadable file;
// "End Without Saving", or closing the window, ends with the entries lost and
// the file as it was.
void ScreenFlow::bindNotSaved(ScreenWindow& screen) {
    OnClick(screen, "Command1", this, [this] {
        if (notSaved_ == NotSaved::Unreadable) {
            writeAndEnd(replacement_);
        } else {
            saveAndEnd();
        }
    });
    OnClick(screen, "Command2", this, [this] { endProgram(kEndedNotSaved); });
    connect(&screen, &ScreenWindow::frameClosed, this, [this] { endProgram(kEndedNotSaved); });
}

void ScreenFlow::bindHelp(ScreenWindow& screen) {
    connect(screen.helpAction(), &QAction::triggered, this,
            [this, &screen] { tellFailure(screen, platform_.startHelpViewer()); });
}

// e3 over the screen whose printing or help failed; the screen stays usable.
void ScreenFlow::tellFailure(ScreenWindow& over, const Failure& failure) {
    if (!failure.failed()) {
        return;
    }
    auto& notice = static_cast<E3&>(instance(ScreenId::E3));
    notice.tell(failure);
    notice.keepAbove(over);
    show(ScreenId::E3);
}

void ScreenFlow::quitCalculator(CalculatorScreen& screen, ScreenId id) {
    values::StoreRow(table_, screen.configuration(), screen);
    stored_.at(calc::RowOf(screen.configuration()) - 1) = true;
    hide(id);
    closingStep();
}

// c_end's load: the whole table goes to the value file, then the run ends,
// with c_end never displayed.
void ScreenFlow::closingStep() {
    create(ScreenId::CEnd);
    saveAndEnd();
}

// The file is read again just before it is written: another copy of the
// program, or an editor, may have changed it since the start, and only the
// rows stored in this run replace theirs. A file that cannot be read now, or
// has a line whose text a save would drop, may hold entries this run never
// saw, so it is only replaced once the user says so in e2.
void ScreenFlow::saveAndEnd() {
    values::ValueTable onDisk;
    const values::ReadResult now = values::ReadValueFile(onDisk, platform_.valueDirectory);
    replacement_ = now.outcome == values::ReadResult::Outcome::Read ? onDisk : table_;
    for (const calc::Configuration configuration : calc::kConfigurations) {
        if (stored_.at(calc::RowOf(configuration) - 1)) {
            values::CopyRow(table_, configuration, replacement_);
        }
    }
    std::string unreadable = now.reason;
    if (now.outcome == values::ReadResult::Outcome::Read && !now.rejected.empty()) {
        unreadable = RejectedLinesReason(now.rejected);
    } else if (now.outcome != values::ReadResult::Outcome::Unreadable) {
        writeAndEnd(replacement_);
        return;
    }
    TellOnStandardError(
        "the entries were not saved: " + values::PathText(now.path.lexically_normal()) +
        " could not be read: " + unreadable);
    tellNotSaved(NotSaved::Unreadable, now.path, unreadable);
}

// A failed save leaves the previous file intact; e2 lets the user mend the
// cause and try again.
void ScreenFlow::writeAndEnd(const values::ValueTable& table) {
    const values::WriteResult saved = values::WriteValueFile(table, platform_.valueDirectory);
    if (saved) {
        endProgram(kEndedSaved);
        return;
    }
    TellOnStandardError("the entries were not saved: " + saved.message);
    tellNotSaved(NotSaved::WriteFailed, saved.path, saved.reason);
}

void ScreenFlow::tellNotSaved(NotSaved cause, const std::filesystem::path& file,
                              const std::string& reason) {
    if (unattended_) {
        endProgram(kEndedNotSaved);
        return;
    }
    notSaved_ = cause;
    static_cast<E2&>(instance(ScreenId::E2)).tell(cause, file, reason);
    show(ScreenId::E2);
}

}  // namespace velmorad::screens
