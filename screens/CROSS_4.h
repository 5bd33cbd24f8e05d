#pragma once

#include "calculator_screen.h"

namespace velmorad::screens {

// The calculator screen micro, microstrip (configuration 1).
extern const CalculatorLayout kMicroLayout;

}  // namespace velmorad::screens
