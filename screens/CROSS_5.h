#pragma once

#include "calculator_screen.h"

namespace velmorad::screens {

// The calculator screen strip, stripline (configuration 3).
extern const CalculatorLayout kStripLayout;

}  // namespace velmorad::screens
