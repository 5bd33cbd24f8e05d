#pragma once

// screens/: the screens the user sees, one unit each (CROSS_1 ... CROSSEND,
// the notices), and the flow between them. They are built of the widgets of
// kit/ and reach the system through platform/, neither of which knows them.

#include <QObject>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/failure.h"
#include "screen_table.h"
#include "velmorad/values/entry_store.h"
#include "velmorad/values/value_table.h"

class QWidget;

namespace velmorad::screens {

class ScreenWindow;
class CalculatorScreen;
class CEnd;

// The program's exit status: the run's entries were saved or there was
// nothing to save, or they were lost.
inline constexpr int kEndedSaved = 0;
inline constexpr int kEndedNotSaved = 1;

// What the flow asks of the world outside the screens; tests replace it.
// Printing and the help viewer say later what failed, for e3: each calls its
// `told` once on the screens' thread, with an empty failure when all went well.
using ToldFailure = std::function<void(const Failure& failure)>;
struct FlowPlatform {
    std::function<void(QWidget& client, ToldFailure told)> printScreen;
    std::function<void(QWidget& client, ToldFailure told)> startHelpViewer;
    std::function<void(int status)> endProgram;
    std::filesystem::path valueDirectory = ".";
};

// The default printer, the desktop's help viewer, and the end of the event
// loop with the value file in the working directory.
[[nodiscard]] FlowPlatform SystemPlatform();

// One run of the program: the entries' store, the screens, and which event on
// which screen does what.
class ScreenFlow : public QObject {
    Q_OBJECT
public:
    explicit ScreenFlow(FlowPlatform platform);
    ~ScreenFlow() override;

    // Creates the opening screen, which reads the value file, and shows it.
    void start();

    // The screen, or nullptr while it has not been shown yet.
    [[nodiscard]] ScreenWindow* screen(ScreenId id) const;
    [[nodiscard]] const values::ValueTable& valueTable() const { return store_.table(); }
    [[nodiscard]] bool ended() const { return ended_; }

    // Asked to end from outside (SIGTERM and the like, or the end of a Windows
    // session): does what closing the visible screen through its frame does,
    // except that a save that fails ends the run at once instead of waiting
    // for the user.
    void endOnRequest();

    // A request to end that may be declined (the session manager's Quit
    // event): taken as endOnRequest until the run has ended, then declined.
    [[nodiscard]] bool takeEndRequest();

    // The display has gone away: as endOnRequest, without a call to the
    // display (hiding a window), which could end the process before the save.
    void endWithoutDisplay();

private:
    // An action of the run, which does nothing once the run has ended:
    // events queued before the end (clicks while the process was stopped)
    // are handled after it.
    template <typename Action>
    auto running(Action action);
    // The action, while the run lasts, for a click on the screen's control.
    template <typename Action>
    void onClick(ScreenWindow& screen, const char* control, Action action);

    void show(ScreenId id);
    void showNotice(ScreenWindow& over);
    void hide(ScreenId id);
    void endProgram(int status);
    ScreenWindow& instance(ScreenId id);
    ScreenWindow& create(ScreenId id);
    ScreenWindow& createCalculator(const CalculatorScreenEntry& entry);

    void bindOpening(ScreenWindow& screen);
    void bindChooser(ScreenWindow& screen);
    void bindCalculator(CalculatorScreen& screen, ScreenId id);
    void bindNotice(ScreenWindow& screen, ScreenId id, const char* ok);
    void bindNotSaved(ScreenWindow& screen);
    void bindHelp(ScreenWindow& screen);
    void tellFailure(ScreenWindow& over, const Failure& failure);
    void quitCalculator(CalculatorScreen& screen, ScreenId id);
    CEnd& closing();
    void closingStep();
    void settle(const values::FileOutcome& outcome);

    FlowPlatform platform_;
    values::EntryStore store_;
    std::map<ScreenId, std::unique_ptr<ScreenWindow>> screens_;
    bool ended_ = false;
    bool unattended_ = false;  // ending on request: no window waits for the user
    bool displayGone_ = false;
};

}  // namespace velmorad::screens
