#pragma once

#include "velmorad/calc/fields.h"
#include "velmorad/values/calculator_fields.h"
#include "velmorad/values/value_table.h"

namespace velmorad::values {

// Replaces all twelve cells of the configuration's row from its screen.
void StoreRow(ValueTable& table, calc::Configuration configuration, const CalculatorFields& screen);

// Sets the configuration's row of to as it is in from.
void CopyRow(const ValueTable& from, calc::Configuration configuration, ValueTable& to);

// Sets the screen's ten fields and then its two options from the row.
void RestoreRow(const ValueTable& table, calc::Configuration configuration,
                CalculatorFields& screen);

}  // namespace velmorad::values
