#pragma once

#include "calculator_screen.h"

namespace velmorad::screens {

// The calculator screen embed, embedded microstrip (configuration 2).
extern const CalculatorLayout kEmbedLayout;

}  // namespace velmorad::screens
