#include "velmorad/calc/format_by_mask.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace velmorad::calc {

namespace {

// Every finite double is a dyadic rational with at most 1074 binary, and so at
// most 1074 decimal, fraction digits: with this many to_chars writes the exact
// value, and the rounding below works on the true digits, not on a shortened form.
constexpr int kExactFractionDigits = 1074;
// Integer digits of the largest double, the point, the fraction digits.
constexpr std::size_t kExactTextSize =
    std::numeric_limits<double>::max_exponent10 + 1 + 1 + kExactFractionDigits;

std::size_t FractionPlaces(std::string_view mask) {
    const auto point = mask.find('.');
    if (point == std::string_view::npos) {
        return 0;
    }
    return static_cast<std::size_t>(std::count(mask.begin() + point + 1, mask.end(), '#'));
}

// Adds one unit in the last place to a string of decimal digits; a carry out of
// the first digit adds a new leading 1.
void IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string FormatByMask(double value, std::string_view mask) {
    // An infinity or NaN has no digits to show; the estimate never passes one.
    if (!std::isfinite(value)) {
        return {};
    }

    std::array<char, kExactTextSize> exact{};
    const auto written = std::to_chars(exact.data(), exact.data() + exact.size(), std::fabs(value),
                                       std::chars_format::fixed, kExactFractionDigits);
    const std::string_view text(exact.data(), static_cast<std::size_t>(written.ptr - exact.data()));
    const std::size_t point = text.find('.');
    const std::size_t places = FractionPlaces(mask);

    // The kept digits, integer part and the first `places` fraction digits.
    std::string digits(text.substr(0, point));
    digits.append(text.substr(point + 1, places));
    digits.append(places - std::min(places, text.size() - point - 1), '0');

    // Halves away from zero on the magnitude: the exact expansion is finite, so a
    // first dropped digit of 5 or more means at least half a unit.
    const std::size_t dropped = point + 1 + places;
    if (dropped < text.size() && text[dropped] >= '5') {
        IncrementDigits(digits);
    }

    const std::size_t integerLength = digits.size() - places;
    std::string_view integer(digits.data(), integerLength);
    std::string_view fraction(digits.data() + integerLength, places);
    integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size()));
    fraction.remove_suffix(fraction.size() - (fraction.find_last_not_of('0') + 1));

    std::string shown;
    // A negative value that rounds to zero is shown without its minus sign.
    if (std::signbit(value) && (!integer.empty() || !fraction.empty())) {
        shown.push_back('-');
    }
    shown.append(integer);
    shown.push_back('.');
    shown.append(fraction);
    return shown;
}

}  // namespace velmorad::calc
