#pragma once

#include <array>
#include <optional>

#include "velmorad/calc/fields.h"

namespace velmorad::values {

// The program-wide store of the calculator screens' entries: a row per
// configuration, the cells of velmorad/calc/fields.h. Rows and cells are
// counted from 1; a cell is empty or holds one double.
class ValueTable {
public:
    using Cell = std::optional<double>;

    // Preconditions: 1 <= configuration <= calc::kConfigurationCount,
    // 1 <= field <= calc::kCellsPerRow.
    [[nodiscard]] Cell cell(int configuration, int field) const;
    void setCell(int configuration, int field, Cell value);

    friend bool operator==(const ValueTable&, const ValueTable&) = default;

private:
    std::array<Cell, calc::kTableCellCount> cells_{};
};

}  // namespace velmorad::values
