#pragma once

#include <string>

#include "common/bits.h"
#include "common/case_name.h"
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

}  // namespace velmorad::values::testing
