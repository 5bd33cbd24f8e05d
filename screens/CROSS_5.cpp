#include "CROSS_5.h"

#include "artwork.h"

namespace velmorad::screens {

// Each trace between two planes: "a" its distance to the upper plane, "b" to
// the lower one.
const CalculatorLayout kStripLayout{
    calc::Configuration::Stripline,
    "strip",
    {-15, 705},
    {"H1a", "H1b", "H2a", "H2b"},
    {"distance of trace 1 from the upper plane", "distance of trace 1 from the lower plane",
     "distance of trace 2 from the upper plane", "distance of trace 2 from the lower plane"},
    Picture("Picture3", {4560, 1800, 4215, 1815}, artwork::kStripline),
};

}  // namespace velmorad::screens
