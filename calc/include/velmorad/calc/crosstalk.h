#pragma once

#include <array>
#include <string>
#include <variant>

#include "velmorad/calc/fields.h"

namespace velmorad::calc {

// The texts of the entry fields of one calculator screen.
class EntryTexts {
public:
    [[nodiscard]] std::string& operator[](Field field) { return texts_.at(IndexOf(field)); }
    [[nodiscard]] const std::string& operator[](Field field) const {
        return texts_.at(IndexOf(field));
    }

private:
    std::array<std::string, kEntryFieldCount> texts_;
};

// An entry below the minimum, or input that leaves the double range.
struct MissingData {
    friend bool operator==(const MissingData&, const MissingData&) = default;
};

struct CrosstalkEstimate {
    double coefficient;           // fraction of the aggressor's swing seen on the victim
    double decibels;              // the coefficient in dB
    std::string coefficientText;  // coefficient formatted with "#.#####"
    std::string decibelText;      // dB figure formatted with "####.##"
    friend bool operator==(const CrosstalkEstimate&, const CrosstalkEstimate&) = default;
};

using EstimateOutcome = std::variant<MissingData, CrosstalkEstimate>;

// Estimates the crosstalk coefficient for one configuration from the screen's
// entry texts; terminated is true when "Yes" is selected. No side effects.
// Throws std::invalid_argument for a configuration outside 1 to 3.
EstimateOutcome EstimateCrosstalk(Configuration configuration, const EntryTexts& entries,
                                  bool terminated);

}  // namespace velmorad::calc
