// Properties of FormatByMask on arbitrary doubles: the text has the shape its
// mask allows, carries a minus exactly when the shown value is below zero,
// and reads back within half a unit of its last place.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "common/bits.h"
#include "velmorad/calc/format_by_mask.h"
#include "velmorad/calc/read_number.h"

namespace {

using velmorad::calc::FormatByMask;
using velmorad::calc::ReadNumber;
using velmorad::testing::IsDigit;
using velmorad::testing::Require;

// Optional '-', integer digits without a leading zero, '.', at most `places`
// fraction digits without a trailing zero, and some digit after a '-'.
void CheckShape(std::string_view text, double value, std::size_t places) {
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view rest = text.substr(negative ? 1 : 0);
    const std::size_t point = rest.find('.');
    Require(point != std::string_view::npos);
    const std::string_view integer = rest.substr(0, point);
    const std::string_view fraction = rest.substr(point + 1);
    for (const char c : integer) {
        Require(IsDigit(c));
    }
    for (const char c : fraction) {
        Require(IsDigit(c));
    }
    Require(integer.empty() || integer.front() != '0');
    Require(fraction.size() <= places);
    Require(fraction.empty() || fraction.back() != '0');
    const bool shownNonZero = !integer.empty() || !fraction.empty();
    Require(negative == (value < 0 && shownNonZero));
}

// Rounding moves the value by at most half a unit in the last place; reading
// the text back and subtracting add at most a few units of the double's own
// precision.
void CheckReadBack(std::string_view text, double value, std::size_t places) {
    const double halfUnit = 0.5 * std::pow(10.0, -static_cast<double>(places)) * (1 + 1e-12);
    const double scale = std::fmax(std::fabs(value), halfUnit);
    const double slack =
        4 * (std::nextafter(scale, std::numeric_limits<double>::infinity()) - scale);
    Require(std::fabs(ReadNumber(text) - value) <= halfUnit + slack);
}

void Check(double value, std::string_view mask, std::size_t places) {
    const std::string text = FormatByMask(value, mask);
    CheckShape(text, value, places);
    CheckReadBack(text, value, places);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double value = 0;
    if (size < sizeof value + 1) {
        return 0;
    }
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value)) {
        Require(FormatByMask(value, velmorad::calc::kCoefficientMask).empty());
        return 0;
    }
    Check(value, velmorad::calc::kCoefficientMask, 5);
    Check(value, velmorad::calc::kDecibelMask, 2);

    // Any number of places, with the mask's integer part of any width.
    const std::size_t places = data[sizeof value] % 24;
    const std::string mask = "##." + std::string(places, '#');
    Check(value, mask, places);
    return 0;
}
