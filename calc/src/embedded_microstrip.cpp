#include <array>
#include <cmath>

#include "cross_section.h"

namespace velmorad::calc::detail {

namespace {

// Both traces inside the dielectric above one plane, at heights H1 and H2.
constexpr int kHeight1Field = 1;  // H1, mils
constexpr int kHeight2Field = 2;  // H2, mils

constexpr std::array kReadOrder{kHeight1Field, kHeight2Field, kRiseTimeField,
                                kLengthField,  kErField,      kDistanceField};

// The delay's fixed factor k. The formula below is the microstrip one with k
// in the place of its factor 2; k = 2, the path along the run and back, gives
// it the same two-way meaning, so that its delay ratio compares like with
// like against the rise time, as for microstrip and stripline.
constexpr double kDelayFactor = kTwoWay;

// X = ((H1 − H2)² + D²) / (H1 × H2), dimensionless; with H1 = H2 it is the
// microstrip (D / H)².
double SeparationRatio(const FieldValues& f) {
    const double h1 = f[kHeight1Field];
    const double h2 = f[kHeight2Field];
    return TwoHeightSeparationRatio(h1, h2, h1 - h2, f[kDistanceField]);
}

// T = 1.017 × sqrt(0.475 × Er + 0.67) × k × L / 12 in ns: the delay per foot in
// the effective dielectric, two-way, over L feet of run.
double TwoWayDelayNs(const FieldValues& f) {
    return kDelayPerFootNs * std::sqrt(MicrostripEffectiveEr(f[kErField])) * kDelayFactor *
           f[kLengthField] / kInchesPerFoot;
}

}  // namespace

constinit const CrossSection kEmbeddedMicrostrip{kReadOrder, &SeparationRatio, &TwoWayDelayNs};

}  // namespace velmorad::calc::detail
