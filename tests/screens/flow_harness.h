#pragma once

#include <QApplication>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <sstream>

#include "common/offscreen_notes.h"
#include "common/worked_example.h"
#include "kit/screen_window.h"
#include "platform/accessibility.h"
#include "platform/appearance.h"
#include "screen_flow.h"
#include "screen_table.h"
#include "velmorad/calc/fields.h"

namespace velmorad::screens::testing {

// What the harness reports for a folder without a value file; no file the
// program writes can hold it.
inline const QByteArray kNoFile = "(no value file)";

// The bytes of a value file: three rows of twelve cells each, cells separated
// by commas in the row texts, an empty cell being an empty line.
QByteArray ValueFile(const QString& row1, const QString& row2, const QString& row3);
inline const QString kEmptyRow = QString(values::kCellsPerRow - 1, QLatin1Char(','));

// Every screen: the main ones, then the notices e1, e2 and e3 and the
// closing screen.
inline constexpr auto kAllScreens = [] {
    std::array<ScreenId, kMainScreens.size() + 4> ids{};
    std::copy(kMainScreens.begin(), kMainScreens.end(), ids.begin());
    ids[kMainScreens.size()] = ScreenId::E1;
    ids[kMainScreens.size() + 1] = ScreenId::E2;
    ids[kMainScreens.size() + 2] = ScreenId::E3;
    ids[kMainScreens.size() + 3] = ScreenId::CEnd;
    return ids;
}();

// The name the screen bears (its objectName): "c_open", "micro", "e2", ...
[[nodiscard]] const char* ScreenName(ScreenId id);
// The names the screens bear.
QStringList ScreenNames(std::span<const ScreenId> ids);
inline const QStringList kScreenNames = ScreenNames(kAllScreens);
// The screens of which exactly one is visible during a run.
inline const QStringList kMainScreens = ScreenNames(screens::kMainScreens);

// The calculator screen of that name, or nullptr.
const CalculatorScreenEntry* CalculatorNamed(const QString& name);

inline const QString kAgree = QStringLiteral("c_open.Command1");
// The chooser's button that leads to a calculator screen.
QString ChooserButton(const QString& calculator);
// The value table's row of a calculator screen's configuration.
int RowOf(const QString& calculator);
inline const QString kToMicro = ChooserButton(QStringLiteral("micro"));

// Events on one screen: "Text1=8" on micro is "micro.Text1=8".
inline QStringList Typed(const QString& screen, const QStringList& entries) {
    QStringList events;
    for (const QString& entry : entries) {
        events << screen + QLatin1Char('.') + entry;
    }
    return events;
}

// The worked example as typed into a calculator screen's fields, in field
// order, with "Option1" (Yes) clicked before the tolerances it shows:
// "Text1=8", ..., "Option1", "Text9=10", "Text10=5".
QStringList ExampleTyping();
// Entries that each calculator screen's estimate takes, neither option
// chosen, as typed ("Text1=10", ...): micro, embed and strip give .5,
// .35971 and .21322.
QStringList CompleteTyping(const QString& calculator);

// The worked example as a row of ValueFile(), "Yes" selected.
QString ExampleRow();
inline const QString kExampleCoefficient =
    QString::fromLatin1(velmorad::testing::kExampleCoefficient);
inline const QString kExampleDecibels = QString::fromLatin1(velmorad::testing::kExampleDecibels);

// Runs of the program in a private folder, with the printer, the help viewer
// and the end of the program replaced by recorders, driven by scripts of user
// events:
//   "micro.Command4"  a mouse click on the control (or menu title) "Command4"
//   "micro.Text1=12"  the field's text selected and replaced by typing "12"
//   "close micro"     the user closes the window through its frame
//   "asked-close micro"  the window system asks the window to close, as a
//                     Wayland compositor does (not marked spontaneous); a
//                     hidden window too
class FlowHarness : public QObject {
    Q_OBJECT
public:
    // A fresh folder holding the given value file, or none for kNoFile.
    explicit FlowHarness(const QByteArray& valueFile = kNoFile);
    ~FlowHarness() override;

    // Stand-ins that do nothing and fail in nothing (the harness counts their
    // calls); replace them before startRun() to print or to fail. The help
    // viewer's has the system's shape, so that the real one can stand in.
    std::function<Failure(QWidget& client)> print;
    std::function<void(QWidget& client, const ToldFailure& told)> startHelpViewer;

    // Starts a new run of the program in the folder, after the previous one.
    ScreenFlow& startRun();
    [[nodiscard]] ScreenFlow& flow() const { return *flow_; }

    // Plays the events one by one; after each, exactly one main screen is
    // visible (none while e2 tells of a failed save, none once the program
    // has ended), the closing screen has never been displayed and the
    // opening screen not again. Returns what went
    // wrong, or an empty text.
    [[nodiscard]] QString play(const QStringList& events);

    [[nodiscard]] ScreenWindow* window(const QString& name) const;
    // The control of a screen's client area, or nullptr.
    template <typename T = QWidget>
    [[nodiscard]] T* control(const QString& screen, const QString& name) const {
        const ScreenWindow* shown = window(screen);
        return shown ? shown->client()->findChild<T*>(name) : nullptr;
    }
    // The visible screen of the five main ones, or an empty text.
    [[nodiscard]] QString visibleMainScreen() const;

    [[nodiscard]] int ends() const { return ends_; }
    // The exit status of the last end.
    [[nodiscard]] int status() const { return status_; }
    [[nodiscard]] int helpStarts() const { return helpStarts_; }
    [[nodiscard]] int prints() const { return prints_; }
    [[nodiscard]] QString directory() const { return directory_.path(); }
    // The value file's bytes, or kNoFile.
    [[nodiscard]] QByteArray valueFile() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QString playOne(const QString& event);
    [[nodiscard]] QString checkInvariants() const;

    QTemporaryDir directory_;
    std::unique_ptr<ScreenFlow> flow_;
    QStringList displayed_;  // screens in the order they were displayed, this run
    int ends_ = 0;
    int status_ = -1;
    int helpStarts_ = 0;
    int prints_ = 0;
};

// The program's lines on standard error ("velmorad: ..."), collected while
// this lives: the process's standard error goes to a file meanwhile, so
// Qt's own messages of that time are left out.
class CapturedErrors {
public:
    CapturedErrors();
    ~CapturedErrors();
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;
    [[nodiscard]] QString text() const;

private:
    int previous_ = -1;  // standard error before
    int read_ = -1;      // where what is written meanwhile is read
    mutable QByteArray written_;
};

using velmorad::testing::QuietenOffscreenNotes;
// The user closes the window through its frame: the widget gets what the
// window system's close brings it.
void CloseThroughFrame(QWidget& window);
// Makes every other warning fail the current test; call it from init().
void FailOnWarnings();

// The body of each GUI test's main(): the program's fonts, style and
// accessible roles, then the test object's functions.
template <typename Test>
int RunGuiTest(int argc, char* argv[]) {
    PrepareApplication();
    QApplication app(argc, argv);
    ApplyAppearance(app);
    InstallAccessibleRoles();
    Test test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace velmorad::screens::testing
