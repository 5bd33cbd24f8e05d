#include <array>
#include <cmath>

#include "cross_section.h"

namespace velmorad::calc::detail {

namespace {

// Both traces at height H above one plane.
constexpr int kHeightField = 1;  // H, mils

constexpr std::array kReadOrder{kHeightField, kRiseTimeField, kLengthField, kErField,
                                kDistanceField};

// X = (D / H)², dimensionless.
double SeparationRatio(const FieldValues& f) {
    const double ratio = f[kDistanceField] / f[kHeightField];
    return ratio * ratio;
}

// T = 1.017 × sqrt(0.475 × Er + 0.67) × L × 2 / 12 in ns: the delay per foot
// in the effective dielectric, over L feet of run, there and back.
double TwoWayDelayNs(const FieldValues& f) {
    return kDelayPerFootNs * std::sqrt(MicrostripEffectiveEr(f[kErField])) * f[kLengthField] *
           kTwoWay / kInchesPerFoot;
}

}  // namespace

constinit const CrossSection kMicrostrip{kReadOrder, &SeparationRatio, &TwoWayDelayNs};

}  // namespace velmorad::calc::detail
