#pragma once

#include <string>
#include <string_view>

namespace velmorad::values {

// What the value store needs of a calculator screen: the texts of entry
// fields 1 to calc::kEntryFieldCount and the two termination options, named
// by their cells calc::kYesCell and calc::kNoCell.
class CalculatorFields {
public:
    virtual ~CalculatorFields() = default;

    [[nodiscard]] virtual std::string fieldText(int field) const = 0;
    virtual void setFieldText(int field, std::string_view text) = 0;

    [[nodiscard]] virtual bool optionSelected(int field) const = 0;
    // Selects the option and clears the other, with exactly the effect of the
    // user's click ("Yes" shows the tolerance rows, "No" hides them).
    virtual void setOptionTrue(int field) = 0;
    // Clears the option only; nothing else changes.
    virtual void setOptionFalse(int field) = 0;
};

}  // namespace velmorad::values
