#include <array>

#include "cross_section.h"

namespace velmorad::calc::detail {

namespace {

// Both traces between two planes; "a" is a trace's distance to the upper
// plane, "b" its height above the lower plane.
constexpr std::array kReadOrder{Field::H1a,      Field::H1b,    Field::H2a, Field::H2b,
                                Field::RiseTime, Field::Length, Field::Er,  Field::D};

// Effective height of a trace between two planes, the parallel combination
// (a × b) / (a + b) of its two distances, in mils.
double EffectiveHeight(double a, double b) {
    return (a * b) / (a + b);
}

// X = ((H1b − H2b)² + D²) / (H1 × H2), dimensionless: the vertical offset is
// taken from the heights above the lower plane.
double SeparationRatio(const FieldValues& f) {
    const double h1 = EffectiveHeight(f[Field::H1a], f[Field::H1b]);
    const double h2 = EffectiveHeight(f[Field::H2a], f[Field::H2b]);
    return TwoHeightSeparationRatio(h1, h2, f[Field::H1b] - f[Field::H2b], f[Field::D]);
}

// Fully embedded, the dielectric constant itself sets the delay per foot.
double StriplineTwoWayDelayNs(const FieldValues& f) {
    return TwoWayDelayNs(f[Field::Er], f[Field::Length]);
}

}  // namespace

constinit const CrossSection kStripline{kReadOrder, &SeparationRatio, &StriplineTwoWayDelayNs};

}  // namespace velmorad::calc::detail
