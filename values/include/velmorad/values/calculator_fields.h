#pragma once

#include <string>
#include <string_view>

#include "velmorad/calc/fields.h"
#include "velmorad/values/value_table.h"

namespace velmorad::values {

// What the value store needs of a calculator screen: the texts of its entry
// fields and the states of its two termination options.
class CalculatorFields {
public:
    virtual ~CalculatorFields() = default;

    [[nodiscard]] virtual std::string fieldText(calc::Field field) const = 0;
    virtual void setFieldText(calc::Field field, std::string_view text) = 0;

    [[nodiscard]] virtual bool optionSelected(Option option) const = 0;
    // Selects the option and clears the other, with exactly the effect of the
    // user's click ("Yes" shows the tolerance rows, "No" hides them).
    virtual void setOptionTrue(Option option) = 0;
    // Clears the option only; nothing else changes.
    virtual void setOptionFalse(Option option) = 0;
};

}  // namespace velmorad::values
