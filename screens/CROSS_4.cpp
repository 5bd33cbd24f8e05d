#include "CROSS_4.h"

#include "artwork.h"

namespace velmorad::screens {

// Both traces at one height H above the plane.
const CalculatorLayout kMicroLayout{
    calc::Configuration::Microstrip,
    "micro",
    {30, 720},
    {"H", nullptr, nullptr, nullptr},
    {"height of both traces above the plane", nullptr, nullptr, nullptr},
    Picture("Picture6", {4800, 1920, 3855, 1095}, artwork::kMicrostrip),
};

}  // namespace velmorad::screens
