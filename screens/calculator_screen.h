#pragma once

#include <array>

#include "elements.h"
#include "screen_window.h"
#include "velmorad/calc/crosstalk.h"
#include "velmorad/calc/fields.h"
#include "velmorad/values/calculator_fields.h"

class QLineEdit;

namespace velmorad::screens {

class Announcement;
class OptionButton;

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
    // Builds the screen in its initial state, its own controls bound: the
    // "Calculate" button and the Yes/No pair.
    explicit CalculatorScreen(const CalculatorLayout& layout);

    [[nodiscard]] calc::Configuration configuration() const { return configuration_; }

    [[nodiscard]] std::string fieldText(int field) const override;
    void setFieldText(int field, std::string_view text) override;
    [[nodiscard]] bool optionSelected(int field) const override;
    void setOptionTrue(int field) override;
    void setOptionFalse(int field) override;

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
    [[nodiscard]] QLineEdit* text(int number) const { return texts_[number - 1]; }
    [[nodiscard]] OptionButton* option(int field) const;

    calc::Configuration configuration_;
    std::array<QLineEdit*, calc::kScreenTextCount> texts_{};  // Text1 .. Text12
    OptionButton* yes_;
    OptionButton* no_;
    Announcement* announcement_;
};

}  // namespace velmorad::screens
