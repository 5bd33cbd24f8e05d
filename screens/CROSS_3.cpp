#include "CROSS_3.h"

#include "artwork.h"

namespace velmorad::screens {

// Trace 1 at H1 and trace 2 at H2 above one plane.
const CalculatorLayout kEmbedLayout{
    calc::Configuration::EmbeddedMicrostrip,
    "embed",
    {-30, 705},
    {"H1", "H2", nullptr, nullptr},
    {"height of trace 1 above the plane", "height of trace 2 above the plane", nullptr, nullptr},
    Picture("Picture2", {4800, 1920, 3855, 1335}, artwork::kEmbeddedMicrostrip),
};

}  // namespace velmorad::screens
