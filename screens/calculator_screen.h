#pragma once

#include <array>

#include "kit/elements.h"
#include "kit/screen_window.h"
#include "velmorad/calc/crosstalk.h"
#include "velmorad/calc/fields.h"
#include "velmorad/values/calculator_fields.h"

class QLineEdit;

namespace velmorad::screens {

class Announcement;
class OptionButton;

// The text fields of a calculator screen: the entry fields, then the two
// results, which the value table never holds.
inline constexpr int kCoefficientText = calc::kEntryFieldCount + 1;  // Text11
inline constexpr int kDecibelText = calc::kEntryFieldCount + 2;      // Text12
inline constexpr int kScreenTextCount = kDecibelText;

// What sets one calculator screen apart from the other two.
struct CalculatorLayout {
    calc::Configuration configuration;
    const char* name;
    TwipPoint position;  // of the client area on the display
    // Captions of the geometry rows 1 to 4; nullptr hides the row for good.
    std::array<const char*, calc::kGeometryFieldCount> geometryCaptions;
    // What each shown geometry row measures, as the diagram shows it, for
    // screen readers.
    std::array<const char*, calc::kGeometryFieldCount> geometryMeanings;
    Element diagram;
};

// A calculator screen: the entries of one cross-section, the termination
// question, the two results and the four buttons.
class CalculatorScreen : public ScreenWindow, public values::CalculatorFields {
    Q_OBJECT
public:
    static constexpr const char* kNewConfiguration = "Command1";
    static constexpr const char* kQuit = "Command2";
    static constexpr const char* kPrintForm = "Command3";
    static constexpr const char* kCalculate = "Command4";

    // Builds the screen in its initial state, its own controls bound: the
    // "Calculate" button and the Yes/No pair.
    explicit CalculatorScreen(const CalculatorLayout& layout);

    [[nodiscard]] calc::Configuration configuration() const { return configuration_; }

    [[nodiscard]] std::string fieldText(calc::Field field) const override;
    void setFieldText(calc::Field field, std::string_view text) override;
    [[nodiscard]] bool optionSelected(values::Option option) const override;
    void setOptionTrue(values::Option option) override;
    void setOptionFalse(values::Option option) override;

    // "Yes" chosen: the tolerance rows appear.
    void Option1_Click();
    // "No" chosen: the tolerance rows disappear; their texts stay.
    void Option2_Click();
    // "Calculate": the results, or dataMissing() when an entry is missing.
    void Command4_Click();

Q_SIGNALS:
    void dataMissing();

private:
    void buildControls(const CalculatorLayout& layout);
    void nameForScreenReaders(const CalculatorLayout& layout);
    void hideUnusedGeometryRows(const CalculatorLayout& layout);
    void bindOwnControls();
    void setInitialState();

    void setToleranceRowsVisible(bool visible);
    // Text1 to Text12 by number.
    [[nodiscard]] QLineEdit* text(int number) const { return texts_[number - 1]; }
    [[nodiscard]] QLineEdit* entry(calc::Field field) const { return text(calc::NumberOf(field)); }
    [[nodiscard]] OptionButton* optionButton(values::Option option) const;

    calc::Configuration configuration_;
    std::array<QLineEdit*, kScreenTextCount> texts_{};  // Text1 .. Text12
    OptionButton* yes_;
    OptionButton* no_;
    Announcement* announcement_;
};

}  // namespace velmorad::screens
