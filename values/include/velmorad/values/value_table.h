#pragma once

#include <array>
#include <optional>

namespace velmorad::values {

inline constexpr int kConfigurations = 3;  // rows: 1 microstrip, 2 embedded, 3 stripline
inline constexpr int kFields = 12;         // cells: 1-10 entry fields, 11 "Yes", 12 "No"
inline constexpr int kYesField = 11;
inline constexpr int kNoField = 12;

// The program-wide store of the calculator screens' entries. Rows and cells
// are counted from 1; a cell is empty or holds one double.
class ValueTable {
public:
    using Cell = std::optional<double>;

    // Preconditions: 1 <= configuration <= kConfigurations, 1 <= field <= kFields.
    [[nodiscard]] Cell cell(int configuration, int field) const;
    void setCell(int configuration, int field, Cell value);

    friend bool operator==(const ValueTable&, const ValueTable&) = default;

private:
    std::array<Cell, kConfigurations * kFields> cells_{};
};

}  // namespace velmorad::values
