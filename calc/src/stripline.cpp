#include <array>
#include <cmath>

#include "cross_section.h"

namespace velmorad::calc::detail {

namespace {

// Both traces between two planes; "a" is a trace's distance to the upper
// plane, "b" its height above the lower plane.
constexpr int kHeight1aField = 1;  // H1a, mils
constexpr int kHeight1bField = 2;  // H1b, mils
constexpr int kHeight2aField = 3;  // H2a, mils
constexpr int kHeight2bField = 4;  // H2b, mils

constexpr std::array kReadOrder{kHeight1aField, kHeight1bField, kHeight2aField, kHeight2bField,
                                kRiseTimeField, kLengthField,   kErField,       kDistanceField};

// Effective height of a trace between two planes, the parallel combination
// (a × b) / (a + b) of its two distances, in mils.
double EffectiveHeight(double a, double b) {
    return (a * b) / (a + b);
}

// X = ((H1b − H2b)² + D²) / (H1 × H2), dimensionless: the vertical offset is
// taken from the heights above the lower plane.
double SeparationRatio(const FieldValues& f) {
    const double h1 = EffectiveHeight(f[kHeight1aField], f[kHeight1bField]);
    const double h2 = EffectiveHeight(f[kHeight2aField], f[kHeight2bField]);
    return TwoHeightSeparationRatio(h1, h2, f[kHeight1bField] - f[kHeight2bField],
                                    f[kDistanceField]);
}

// T = 1.017 × sqrt(Er) × L × 2 / 12 in ns: fully embedded, the dielectric
// constant itself sets the delay per foot; over L feet of run, there and back.
double TwoWayDelayNs(const FieldValues& f) {
    return kDelayPerFootNs * std::sqrt(f[kErField]) * f[kLengthField] * kTwoWay / kInchesPerFoot;
}

}  // namespace

constinit const CrossSection kStripline{kReadOrder, &SeparationRatio, &TwoWayDelayNs};

}  // namespace velmorad::calc::detail
