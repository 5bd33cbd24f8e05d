#include "velmorad/values/rows.h"

#include <cmath>

#include "velmorad/calc/read_number.h"
#include "velmorad/values/number_text.h"

namespace velmorad::values {
namespace {

constexpr double kSelected = -1.0;
constexpr double kCleared = 0.0;

}  // namespace

void StoreRow(ValueTable& table, calc::Configuration configuration,
              const CalculatorFields& screen) {
    const int row = RowOf(configuration);
    for (const calc::Field field : calc::kEntryFields) {
        const double number = calc::ReadNumber(screen.fieldText(field));
        // A stored row holds numbers only: an entry beyond the double range
        // ("1e999" reads as infinity) is stored as 0, like a text without a number.
        table.setCell(row, CellOf(field), std::isfinite(number) ? number : 0.0);
    }
    for (const Option option : kOptions) {
        table.setCell(row, CellOf(option), screen.optionSelected(option) ? kSelected : kCleared);
    }
}

void CopyRow(const ValueTable& from, calc::Configuration configuration, ValueTable& to) {
    const int row = RowOf(configuration);
    for (int field = 1; field <= kCellsPerRow; ++field) {
        to.setCell(row, field, from.cell(row, field));
    }
}

void RestoreRow(const ValueTable& table, calc::Configuration configuration,
                CalculatorFields& screen) {
    const int row = RowOf(configuration);
    for (const calc::Field field : calc::kEntryFields) {
        const ValueTable::Cell cell = table.cell(row, CellOf(field));
        screen.setFieldText(field, cell ? ShortestText(*cell) : std::string());
    }
    // "Yes" before "No", so a row with both selected ends on "No". Any value
    // other than 0 (a file edited by hand may hold 1 or 5) counts as selected,
    // as a nonzero number means true.
    for (const Option option : kOptions) {
        const ValueTable::Cell cell = table.cell(row, CellOf(option));
        if (cell && *cell != kCleared) {
            screen.setOptionTrue(option);
        } else {
            screen.setOptionFalse(option);
        }
    }
}

}  // namespace velmorad::values
