#pragma once

#include <array>
#include <cmath>
#include <span>

#include "velmorad/calc/fields.h"

namespace velmorad::calc::detail {

// The entries as read; fields a cross-section does not read stay 0.
class FieldValues {
public:
    [[nodiscard]] double operator[](Field field) const { return values_.at(IndexOf(field)); }
    void set(Field field, double value) { values_.at(IndexOf(field)) = value; }

private:
    std::array<double, kEntryFieldCount> values_{};
};

// Constants of the two-way delay, common to all cross-sections.
// The free-space delay of light, 1 / c = 1.0167 ns per foot, to three places;
// in a dielectric the delay grows by the square root of the effective Er.
inline constexpr double kDelayPerFootNs = 1.017;
inline constexpr double kTwoWay = 2;  // along the run and back
inline constexpr double kInchesPerFoot = 12;

// Effective dielectric constant of a trace above one plane (microstrip and
// embedded microstrip), from the relative dielectric constant Er: an
// empirical fit, since part of the field runs in the air above the trace and
// so the trace sees less than the full Er (about 2.57 for Er = 4).
inline double MicrostripEffectiveEr(double er) {
    return 0.475 * er + 0.67;
}

// T = 1.017 × sqrt(effective Er) × L × 2 / 12 in ns, evaluated left to right:
// the delay per foot in the dielectric, over L inches of run, there and back.
inline double TwoWayDelayNs(double effectiveEr, double lengthInches) {
    return kDelayPerFootNs * std::sqrt(effectiveEr) * lengthInches * kTwoWay / kInchesPerFoot;
}

// Every cross-section couples with C = 1 / (1 + X); X, the squared separation
// over the product of the heights (dimensionless), is its own.
struct CrossSection {
    std::span<const Field> readOrder;  // geometry and timing fields, read and tested in this order
    double (*separationRatio)(const FieldValues&);  // X
    double (*twoWayDelayNs)(const FieldValues&);    // T, ns
};

// The separation ratio of two traces at heights h1 and h2 (mils) above their
// plane, vertically offset by verticalOffset and d apart horizontally (mils):
// X = S / P with S = offset² + d², P = h1 × h2.
inline double TwoHeightSeparationRatio(double h1, double h2, double verticalOffset, double d) {
    const double heightProduct = h1 * h2;
    const double squaredSeparation = verticalOffset * verticalOffset + d * d;
    return squaredSeparation / heightProduct;
}

// The two-way delay of traces above one plane, microstrip and embedded
// microstrip alike, in ns.
double AbovePlaneTwoWayDelayNs(const FieldValues& f);

extern const CrossSection kMicrostrip;
extern const CrossSection kEmbeddedMicrostrip;
extern const CrossSection kStripline;

}  // namespace velmorad::calc::detail
