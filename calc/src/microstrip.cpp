#include <array>

#include "cross_section.h"

namespace velmorad::calc::detail {

double AbovePlaneTwoWayDelayNs(const FieldValues& f) {
    return TwoWayDelayNs(MicrostripEffectiveEr(f[Field::Er]), f[Field::Length]);
}

namespace {

// Both traces at height H above one plane.
constexpr std::array kReadOrder{Field::H, Field::RiseTime, Field::Length, Field::Er, Field::D};

// X = (D / H)², dimensionless.
double SeparationRatio(const FieldValues& f) {
    const double ratio = f[Field::D] / f[Field::H];
    return ratio * ratio;
}

}  // namespace

constinit const CrossSection kMicrostrip{kReadOrder, &SeparationRatio, &AbovePlaneTwoWayDelayNs};

}  // namespace velmorad::calc::detail
