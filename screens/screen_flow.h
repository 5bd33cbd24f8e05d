#pragma once

#include <QObject>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "velmorad/values/value_table.h"

class QWidget;

namespace velmorad::screens {

class ScreenWindow;
class CalculatorScreen;

// The seven screens; each exists at most once in a run.
enum class ScreenId { COpen, Config, Micro, Embed, Strip, E1, CEnd };
inline constexpr int kScreenCount = 7;

// What the flow asks of the world outside the screens; tests replace it.
struct FlowPlatform {
    std::function<void(QWidget& client)> printScreen;
    std::function<void()> startHelpViewer;
    std::function<void()> endProgram;
    std::filesystem::path valueDirectory = ".";
};

// The default printer, the desktop's help viewer, and the end of the event
// loop with the value file in the working directory.
[[nodiscard]] FlowPlatform SystemPlatform();

// One run of the program: the value table, the screens, and which event on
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
    [[nodiscard]] const values::ValueTable& valueTable() const { return table_; }
    [[nodiscard]] bool ended() const { return ended_; }

private:
    void show(ScreenId id);
    void showNotice(ScreenWindow& over);
    void hide(ScreenId id);
    void endProgram();
    ScreenWindow& create(ScreenId id);

    void bindOpening(ScreenWindow& screen);
    void bindChooser(ScreenWindow& screen);
    void bindCalculator(CalculatorScreen& screen, ScreenId id);
    void bindNotice(ScreenWindow& screen);
    void bindHelp(ScreenWindow& screen);
    void quitCalculator(CalculatorScreen& screen, ScreenId id);
    void saveAndEnd();

    FlowPlatform platform_;
    values::ValueTable table_;
    std::array<std::unique_ptr<ScreenWindow>, kScreenCount> screens_;
    bool ended_ = false;
};

}  // namespace velmorad::screens
