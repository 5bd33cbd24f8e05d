#pragma once

#include <array>
#include <optional>

#include "velmorad/calc/fields.h"

namespace velmorad::values {

// A row of the table: the cells of the entry fields, numbered as the fields
// (calc::Field), then the states of the termination options "Yes" (Option1)
// and "No" (Option2).
inline constexpr int kYesCell = 11;
inline constexpr int kNoCell = 12;
inline constexpr int kCellsPerRow = 12;
inline constexpr int kTableCellCount =
    calc::kConfigurationCount * kCellsPerRow;  // the file's lines
static_assert(kYesCell == calc::kEntryFieldCount + 1 && kNoCell == kCellsPerRow);

// The termination options of a calculator screen.
enum class Option { Yes, No };
inline constexpr Option kOptions[] = {Option::Yes, Option::No};

constexpr int CellOf(Option option) {
    return option == Option::Yes ? kYesCell : kNoCell;
}

// The row of a configuration, counted from 1.
constexpr int RowOf(calc::Configuration configuration) {
    return static_cast<int>(configuration);
}

// The cell of an entry field.
constexpr int CellOf(calc::Field field) {
    return calc::NumberOf(field);
}

// The program-wide store of the calculator screens' entries: a row per
// configuration. Rows and cells are counted from 1; a cell is empty or holds
// one double.
class ValueTable {
public:
    using Cell = std::optional<double>;

    // Preconditions: 1 <= configuration <= calc::kConfigurationCount,
    // 1 <= field <= kCellsPerRow.
    [[nodiscard]] Cell cell(int configuration, int field) const;
    void setCell(int configuration, int field, Cell value);

    friend bool operator==(const ValueTable&, const ValueTable&) = default;

private:
    std::array<Cell, kTableCellCount> cells_{};
};

}  // namespace velmorad::values
