#include "velmorad/values/value_table.h"

#include <cassert>
#include <cstddef>

namespace velmorad::values {
namespace {

// Cells are kept row by row, the order in which the value file lists them.
std::size_t CellIndex(int configuration, int field) {
    assert(configuration >= 1 && configuration <= calc::kConfigurationCount);
    assert(field >= 1 && field <= kCellsPerRow);
    return static_cast<std::size_t>((configuration - 1) * kCellsPerRow + (field - 1));
}

}  // namespace

ValueTable::Cell ValueTable::cell(int configuration, int field) const {
    return cells_[CellIndex(configuration, field)];
}

void ValueTable::setCell(int configuration, int field, Cell value) {
    cells_[CellIndex(configuration, field)] = value;
}

}  // namespace velmorad::values
