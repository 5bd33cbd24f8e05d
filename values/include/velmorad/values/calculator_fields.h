#pragma once

#include <string>
#include <string_view>

namespace velmorad::values {

// What the value store needs of a calculator screen: the texts of entry
// fields 1 to 10 and the two termination options (fields 11 "Yes", 12 "No").
class CalculatorFields {
public:
    virtual ~CalculatorFields() = default;

    [[nodiscard]] virtual std::string fieldText(int field) const = 0;  // field 1..10
    virtual void setFieldText(int field, std::string_view text) = 0;   // field 1..10

    [[nodiscard]] virtual bool optionSelected(int field) const = 0;  // field 11 or 12
    // Selects the option and clears the other, with exactly the effect of the
    // user's click ("Yes" shows the tolerance rows, "No" hides them).
    virtual void setOptionTrue(int field) = 0;
    // Clears the option only; nothing else changes.
    virtual void setOptionFalse(int field) = 0;
};

}  // namespace velmorad::values
