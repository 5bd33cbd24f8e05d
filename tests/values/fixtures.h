#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/bits.h"
#include "common/case_name.h"
#include "velmorad/values/calculator_fields.h"
#include "velmorad/values/value_table.h"

namespace velmorad::values::testing {

inline constexpr int kCells = kTableCellCount;

using velmorad::testing::kCaseName;

// count empty lines of the value file: CR LF each.
inline std::string LineEnds(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "\r\n";
    }
    return text;
}

// Cells compared bit for bit, so that -0 differs from 0.
inline bool SameBits(const ValueTable::Cell& a, const ValueTable::Cell& b) {
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    return velmorad::testing::SameBits(*a, *b);
}

inline bool SameBits(const ValueTable& a, const ValueTable& b) {
    for (int configuration = 1; configuration <= calc::kConfigurationCount; ++configuration) {
        for (int field = 1; field <= kCellsPerRow; ++field) {
            if (!SameBits(a.cell(configuration, field), b.cell(configuration, field))) {
                return false;
            }
        }
    }
    return true;
}

// A calculator screen as freshly loaded: "No" selected, tolerance rows hidden.
// Setting an option true acts like the user's click; setting it false only
// clears it.
class FakeScreen final : public CalculatorFields {
public:
    std::array<std::string, calc::kEntryFieldCount> texts;
    bool yes = false;
    bool no = true;
    bool toleranceRowsShown = false;

    [[nodiscard]] std::string fieldText(calc::Field field) const override {
        return texts.at(calc::IndexOf(field));
    }
    void setFieldText(calc::Field field, std::string_view text) override {
        texts.at(calc::IndexOf(field)) = std::string(text);
    }
    [[nodiscard]] bool optionSelected(Option option) const override {
        return option == Option::Yes ? yes : no;
    }
    void setOptionTrue(Option option) override {
        yes = option == Option::Yes;
        no = !yes;
        toleranceRowsShown = yes;
    }
    void setOptionFalse(Option option) override { (option == Option::Yes ? yes : no) = false; }
};

}  // namespace velmorad::values::testing
