#include "velmorad/calc/crosstalk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>

#include "cross_section.h"
#include "velmorad/calc/format_by_mask.h"
#include "velmorad/calc/read_number.h"

namespace velmorad::calc {

namespace {

using detail::CrossSection;
using detail::FieldValues;

// An entry below this counts as missing. The boundary itself is accepted, and
// the test is written so that NaN fails it too; an infinite entry (a number
// beyond the double range) is missing data as well.
constexpr double kEntryMinimum = 0.001;

bool IsMissing(double entry) {
    return !(entry >= kEntryMinimum) || std::isinf(entry);
}

// Turns the sum of the two tolerances in percent into the termination factor.
constexpr double kToleranceDivisor = 200;

// dB = 20 × log10(K) = 20 × log10(e) × ln(K). log10(e) = 0.43429448... is
// taken to the seven places the system has always used, so that every dB
// figure stays the one it has always shown.
constexpr double kDecibelFactor = 20 * 0.4342945;

const CrossSection& CrossSectionOf(Configuration configuration) {
    switch (configuration) {
        case Configuration::Microstrip:
            return detail::kMicrostrip;
        case Configuration::EmbeddedMicrostrip:
            return detail::kEmbeddedMicrostrip;
        case Configuration::Stripline:
            return detail::kStripline;
    }
    throw std::invalid_argument("configuration must be 1, 2 or 3");
}

// Reads the fields in the given order, then tests them in the same order.
bool ReadAndTest(std::span<const Field> fields, const EntryTexts& entries, FieldValues& values) {
    for (const Field field : fields) {
        values.set(field, ReadNumber(entries[field]));
    }
    for (const Field field : fields) {
        if (IsMissing(values[field])) {
            return false;
        }
    }
    return true;
}

}  // namespace

EstimateOutcome EstimateCrosstalk(Configuration configuration, const EntryTexts& entries,
                                  bool terminated) {
    const CrossSection& section = CrossSectionOf(configuration);
    FieldValues values;
    if (!ReadAndTest(section.readOrder, entries, values)) {
        return MissingData{};
    }
    static constexpr std::array kToleranceFields{Field::ZoTolerance, Field::TerminationTolerance};
    if (terminated && !ReadAndTest(kToleranceFields, entries, values)) {
        return MissingData{};
    }

    // Arithmetic that leaves the double range is treated like missing data, so
    // that no infinity or NaN reaches the display.
    const double separation = section.separationRatio(values);
    if (!std::isfinite(separation)) {
        return MissingData{};
    }
    // Coupling factor C = 1 / (1 + X), dimensionless.
    const double coupling = 1 / (1 + separation);

    // Delay ratio: the two-way delay against the rise time, at most 1.
    const double delay = section.twoWayDelayNs(values);
    if (!std::isfinite(delay)) {
        return MissingData{};
    }
    const double delayRatio = std::min(delay / values[Field::RiseTime], 1.0);

    // Termination factor: 1 unterminated, else the summed tolerances as a fraction.
    const double termination =
        terminated
            ? (values[Field::ZoTolerance] + values[Field::TerminationTolerance]) / kToleranceDivisor
            : 1;
    if (!std::isfinite(termination)) {
        return MissingData{};
    }

    // Coefficient, a fraction, at most the finite termination factor; one that
    // underflows to 0 has no logarithm.
    const double coefficient = coupling * delayRatio * termination;
    if (!(coefficient > 0)) {
        return MissingData{};
    }
    const double decibels = kDecibelFactor * std::log(coefficient);

    return CrosstalkEstimate{coefficient, decibels, FormatByMask(coefficient, kCoefficientMask),
                             FormatByMask(decibels, kDecibelMask)};
}

}  // namespace velmorad::calc
