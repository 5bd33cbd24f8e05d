#include "screen_flow.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <string>

#include "CROSSEND.h"
#include "CROSS_1.h"
#include "CROSS_2.h"
#include "CROSS_6.h"
#include "calculator_screen.h"
#include "failure_notice.h"
#include "not_saved_notice.h"
#include "platform/error_line.h"
#include "platform/help_viewer.h"
#include "platform/screen_printer.h"

namespace velmorad::screens {
namespace {

QAbstractButton* Button(ScreenWindow& screen, const char* control) {
    return screen.client()->findChild<QAbstractButton*>(QString::fromLatin1(control));
}

}  // namespace

template <typename Action>
auto ScreenFlow::running(Action action) {
    return [this, action] {
        if (!ended_) {
            action();
        }
    };
}

template <typename Action>
void ScreenFlow::onClick(ScreenWindow& screen, const char* control, Action action) {
    connect(Button(screen, control), &QAbstractButton::clicked, this, running(action));
}

FlowPlatform SystemPlatform() {
    return {
        .printScreen = PrintOnDefaultPrinter,
        .startHelpViewer = StartHelpViewer,
        // Not QCoreApplication::quit(), which would close every window and
        // so run their frame-close actions on the way out.
        .endProgram = [](int status) { QCoreApplication::exit(status); },
    };
}

ScreenFlow::ScreenFlow(FlowPlatform platform)
    : platform_(std::move(platform)), store_(platform_.valueDirectory) {}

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

bool ScreenFlow::takeEndRequest() {
    if (ended_) {
        return false;
    }
    endOnRequest();
    return true;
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
            store_.read();
            break;
        case ScreenId::Config:
            slot = std::make_unique<Config>();
            bindChooser(*slot);
            break;
        case ScreenId::E1:
            slot = std::make_unique<E1>();
            bindNotice(*slot, ScreenId::E1, E1::kOk);
            break;
        case ScreenId::CEnd:
            slot = std::make_unique<CEnd>(store_);
            break;
        case ScreenId::E2:
            slot = std::make_unique<E2>();
            bindNotSaved(*slot);
            break;
        case ScreenId::E3:
            slot = std::make_unique<E3>();
            bindNotice(*slot, ScreenId::E3, E3::kOk);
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
    store_.restore(calculator->configuration(), *calculator);
    auto& slot = screens_[entry.id];
    slot = std::move(calculator);
    return *slot;
}

// c_open: "Agree" leads on to the chooser, "Disagree" ends at once, writing
// nothing; closing the window means "Disagree".
void ScreenFlow::bindOpening(ScreenWindow& screen) {
    onClick(screen, COpen::kAgree, [this] {
        hide(ScreenId::COpen);
        show(ScreenId::Config);
    });
    onClick(screen, COpen::kDisagree, [this] { endProgram(kEndedSaved); });
    connect(&screen, &ScreenWindow::frameClosed, this,
            running([this] { endProgram(kEndedSaved); }));
}

// config: a calculator screen per button, "Quit" without storing anything;
// closing the window means "Quit".
void ScreenFlow::bindChooser(ScreenWindow& screen) {
    for (const CalculatorScreenEntry& calculator : kCalculatorScreens) {
        onClick(screen, calculator.chooserButton, [this, id = calculator.id] {
            hide(ScreenId::Config);
            show(id);
        });
    }
    const auto quit = [this] {
        hide(ScreenId::Config);
        closingStep();
    };
    onClick(screen, Config::kQuit, quit);
    connect(&screen, &ScreenWindow::frameClosed, this, running(quit));
    bindHelp(screen);
}

// A calculator screen's ways on, its printing and its help; the screen binds
// its own controls. Closing the window means "Quit".
void ScreenFlow::bindCalculator(CalculatorScreen& screen, ScreenId id) {
    onClick(screen, CalculatorScreen::kNewConfiguration, [this, id] {
        hide(id);
        show(ScreenId::Config);
    });
    onClick(screen, CalculatorScreen::kQuit, [this, &screen, id] { quitCalculator(screen, id); });
    onClick(screen, CalculatorScreen::kPrintForm, [this, &screen] {
        platform_.printScreen(*screen.client(), [this, &screen](const Failure& failure) {
            tellFailure(screen, failure);
        });
    });
    connect(&screen, &CalculatorScreen::dataMissing, this,
            running([this, &screen] { showNotice(screen); }));
    connect(&screen, &ScreenWindow::frameClosed, this,
            running([this, &screen, id] { quitCalculator(screen, id); }));
    bindHelp(screen);
}

// e1 and e3: "OK", or closing the window, puts the notice away.
void ScreenFlow::bindNotice(ScreenWindow& screen, ScreenId id, const char* ok) {
    onClick(screen, ok, [this, id] { hide(id); });
    connect(&screen, &ScreenWindow::frameClosed, this, running([this, id] { hide(id); }));
}

// e2: "Try Again" or "Replace It" saves after all; "End Without Saving", or
// closing the window, ends with the entries lost and the file as it was.
void ScreenFlow::bindNotSaved(ScreenWindow& screen) {
    onClick(screen, E2::kSave, [this] { settle(store_.saveAfterAll()); });
    onClick(screen, E2::kEndWithoutSaving, [this] { endProgram(kEndedNotSaved); });
    connect(&screen, &ScreenWindow::frameClosed, this,
            running([this] { endProgram(kEndedNotSaved); }));
}

void ScreenFlow::bindHelp(ScreenWindow& screen) {
    connect(screen.helpAction(), &QAction::triggered, this, running([this, &screen] {
                platform_.startHelpViewer(
                    *screen.client(),
                    [this, &screen](const Failure& failure) { tellFailure(screen, failure); });
            }));
}

// e3 over the screen whose printing or help failed; the screen stays usable.
// Told after the end of the run, it is not shown.
void ScreenFlow::tellFailure(ScreenWindow& over, const Failure& failure) {
    if (!failure.failed() || ended_) {
        return;
    }
    auto& notice = static_cast<E3&>(instance(ScreenId::E3));
    notice.tell(failure);
    notice.keepAbove(over);
    show(ScreenId::E3);
}

void ScreenFlow::quitCalculator(CalculatorScreen& screen, ScreenId id) {
    store_.store(screen.configuration(), screen);
    hide(id);
    closingStep();
}

// c_end, made once and never displayed.
CEnd& ScreenFlow::closing() {
    return static_cast<CEnd&>(instance(ScreenId::CEnd));
}

// The closing step is c_end's load.
void ScreenFlow::closingStep() {
    settle(closing().Form_Load());
}

// A saved table ends the run. One not saved has its line on standard error
// and is told in e2, unless no one waits.
void ScreenFlow::settle(const values::FileOutcome& outcome) {
    if (outcome) {
        endProgram(kEndedSaved);
        return;
    }
    TellOnStandardError(std::string(kNotSaved) + ": " + outcome.line);
    if (unattended_) {
        endProgram(kEndedNotSaved);
        return;
    }
    static_cast<E2&>(instance(ScreenId::E2)).tell(outcome);
    show(ScreenId::E2);
}

}  // namespace velmorad::screens
