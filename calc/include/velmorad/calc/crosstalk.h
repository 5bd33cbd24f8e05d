#pragma once

#include <array>
#include <string>
#include <variant>

#include "velmorad/calc/fields.h"

namespace velmorad::calc {

// The texts of entry fields 1 to 10 of one calculator screen; index 0 is field 1.
using EntryTexts = std::array<std::string, kEntryFieldCount>;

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
