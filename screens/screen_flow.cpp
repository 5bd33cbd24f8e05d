#include "screen_flow.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <iostream>

#include "CROSSEND.h"
#include "CROSS_1.h"
#include "CROSS_2.h"
#include "CROSS_3.h"
#include "CROSS_4.h"
#include "CROSS_5.h"
#include "CROSS_6.h"
#include "CROSS_7.h"
#include "calculator_screen.h"
#include "help_viewer.h"
#include "screen_printer.h"
#include "velmorad/values/rows.h"
#include "velmorad/values/value_file.h"

namespace velmorad::screens {
namespace {

template <typename Action>
void OnClick(ScreenWindow& screen, const char* control, QObject* context, Action action) {
    auto* button = screen.client()->findChild<QAbstractButton*>(QString::fromLatin1(control));
    QObject::connect(button, &QAbstractButton::clicked, context, action);
}

int Index(ScreenId id) {
    return static_cast<int>(id);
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
    return screens_[Index(id)].get();
}

void ScreenFlow::show(ScreenId id) {
    ScreenWindow* window = screen(id);
    if (!window) {
        window = &create(id);
    }
    // The closing screen's load ends the run, or tells in e2 why it cannot,
    // before anything of it is displayed.
    if (!ended_ && id != ScreenId::CEnd) {
        window->display();
    }
}

// e1 over the calculator screen that asked for it.
void ScreenFlow::showNotice(ScreenWindow& over) {
    ScreenWindow* notice = screen(ScreenId::E1);
    if (!notice) {
        notice = &create(ScreenId::E1);
    }
    notice->keepAbove(over);
    show(ScreenId::E1);
}

void ScreenFlow::hide(ScreenId id) {
    if (ScreenWindow* window = screen(id)) {
        window->hide();
    }
}

void ScreenFlow::endProgram(int status) {
    ended_ = true;
    for (const auto& window : screens_) {
        if (window) {
            window->hide();
        }
    }
    platform_.endProgram(status);
}

void ScreenFlow::endOnRequest() {
    if (ended_) {
        return;  // a second request while the run ends changes nothing
    }
    unattended_ = true;
    // e1 is never the visible screen: it only ever stands beside one.
    for (const ScreenId id : {ScreenId::COpen, ScreenId::Config, ScreenId::Micro, ScreenId::Embed,
                              ScreenId::Strip, ScreenId::E2}) {
        if (ScreenWindow* window = screen(id); window && window->isVisible()) {
            Q_EMIT window->frameClosed();
            return;
        }
    }
}

// A screen comes into being with its controls in their initial state, its
// events bound, and its load action run, before it is first displayed.
ScreenWindow& ScreenFlow::create(ScreenId id) {
    auto& slot = screens_[Index(id)];
    switch (id) {
        case ScreenId::COpen:
            slot = std::make_unique<COpen>();
            bindOpening(*slot);
            read_ = values::ReadValueFile(table_, platform_.valueDirectory);
            break;
        case ScreenId::Config:
            slot = std::make_unique<Config>();
            bindChooser(*slot);
            break;
        case ScreenId::Micro:
        case ScreenId::Embed:
        case ScreenId::Strip: {
            const CalculatorLayout& layout = id == ScreenId::Micro   ? kMicroLayout
                                             : id == ScreenId::Embed ? kEmbedLayout
                                                                     : kStripLayout;
            auto calculator = std::make_unique<CalculatorScreen>(layout);
            bindCalculator(*calculator, id);
            values::RestoreRow(table_, calculator->configurationNumber(), *calculator);
            slot = std::move(calculator);
            break;
        }
        case ScreenId::E1:
            slot = std::make_unique<E1>();
            bindNotice(*slot);
            break;
        case ScreenId::CEnd:
            slot = std::make_unique<CEnd>();
            closingStep();
            break;
        case ScreenId::E2:
            slot = std::make_unique<E2>();
            bindNotSaved(*slot);
            break;
    }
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
    const auto choose = [this](ScreenId calculator) {
        return [this, calculator] {
            hide(ScreenId::Config);
            show(calculator);
        };
    };
    OnClick(screen, "Command1", this, choose(ScreenId::Micro));
    OnClick(screen, "Command2", this, choose(ScreenId::Embed));
    OnClick(screen, "Command3", this, choose(ScreenId::Strip));
    const auto quit = [this] {
        hide(ScreenId::Config);
        show(ScreenId::CEnd);
    };
    OnClick(screen, "Command4", this, quit);
    connect(&screen, &ScreenWindow::frameClosed, this, quit);
    bindHelp(screen);
}

// A calculator screen; closing the window means "Quit".
void ScreenFlow::bindCalculator(CalculatorScreen& screen, ScreenId id) {
    OnClick(screen, "Command1", this, [this, id] {
        hide(id);
        show(ScreenId::Config);
    });
    OnClick(screen, "Command2", this, [this, &screen, id] { quitCalculator(screen, id); });
    OnClick(screen, "Command3", this, [this, &screen] { platform_.printScreen(*screen.client()); });
    OnClick(screen, "Command4", &screen, [&screen] { screen.Command4_Click(); });
    OnClick(screen, "Option1", &screen, [&screen] { screen.Option1_Click(); });
    OnClick(screen, "Option2", &screen, [&screen] { screen.Option2_Click(); });
    connect(&screen, &CalculatorScreen::dataMissing, this, [this, &screen] { showNotice(screen); });
    connect(&screen, &ScreenWindow::frameClosed, this,
            [this, &screen, id] { quitCalculator(screen, id); });
    bindHelp(screen);
}

// e1: "OK", or closing the window, puts the notice away.
void ScreenFlow::bindNotice(ScreenWindow& screen) {
    OnClick(screen, "Command1", this, [this] { hide(ScreenId::E1); });
    connect(&screen, &ScreenWindow::frameClosed, this, [this] { hide(ScreenId::E1); });
}

// e2: "Try Again" or "Replace It" writes the file; "End Without Saving", or
// closing the window, ends with the entries lost and the file as it was.
void ScreenFlow::bindNotSaved(ScreenWindow& screen) {
    OnClick(screen, "Command1", this, [this] { saveAndEnd(); });
    OnClick(screen, "Command2", this, [this] { endProgram(kEndedNotSaved); });
    connect(&screen, &ScreenWindow::frameClosed, this, [this] { endProgram(kEndedNotSaved); });
}

void ScreenFlow::bindHelp(ScreenWindow& screen) {
    connect(screen.helpAction(), &QAction::triggered, this,
            [this] { platform_.startHelpViewer(); });
}

void ScreenFlow::quitCalculator(CalculatorScreen& screen, ScreenId id) {
    values::StoreRow(table_, screen.configurationNumber(), screen);
    hide(id);
    show(ScreenId::CEnd);
}

// c_end's load: the whole table goes to the value file, then the run ends. A
// file that could not be read at start may hold entries this run never saw,
// so it is only replaced once the user says so in e2.
void ScreenFlow::closingStep() {
    if (read_.outcome == values::ReadResult::Outcome::Unreadable) {
        std::cerr << "velmorad: the entries were not saved: "
                  << read_.path.lexically_normal().string()
                  << " could not be read at start: " << read_.reason << '\n';
        tellNotSaved(NotSaved::Unreadable, read_.path, read_.reason);
        return;
    }
    saveAndEnd();
}

// A failed save leaves the previous file intact; e2 lets the user mend the
// cause and try again.
void ScreenFlow::saveAndEnd() {
    const values::WriteResult saved = values::WriteValueFile(table_, platform_.valueDirectory);
    if (saved) {
        endProgram(kEndedSaved);
        return;
    }
    std::cerr << "velmorad: the entries were not saved: " << saved.message << '\n';
    tellNotSaved(NotSaved::WriteFailed, saved.path, saved.reason);
}

void ScreenFlow::tellNotSaved(NotSaved cause, const std::filesystem::path& file,
                              const std::string& reason) {
    if (unattended_) {
        endProgram(kEndedNotSaved);
        return;
    }
    ScreenWindow* notice = screen(ScreenId::E2);
    static_cast<E2&>(notice ? *notice : create(ScreenId::E2)).tell(cause, file, reason);
    show(ScreenId::E2);
}

}  // namespace velmorad::screens
