#include <array>

#include "cross_section.h"

namespace velmorad::calc::detail {

namespace {

// Both traces inside the dielectric above one plane, at heights H1 and H2.
constexpr std::array kReadOrder{Field::H1,     Field::H2, Field::RiseTime,
                                Field::Length, Field::Er, Field::D};

// X = ((H1 − H2)² + D²) / (H1 × H2), dimensionless; with H1 = H2 it is the
// microstrip (D / H)².
double SeparationRatio(const FieldValues& f) {
    const double h1 = f[Field::H1];
    const double h2 = f[Field::H2];
    return TwoHeightSeparationRatio(h1, h2, h1 - h2, f[Field::D]);
}

}  // namespace

// The delay is the microstrip one. Its fixed factor is 2, the path along the
// run and back, so that the delay ratio compares like with like against the
// rise time, as for microstrip and stripline.
constinit const CrossSection kEmbeddedMicrostrip{kReadOrder, &SeparationRatio,
                                                 &AbovePlaneTwoWayDelayNs};

}  // namespace velmorad::calc::detail
