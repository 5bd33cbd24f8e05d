#pragma once

#include <string>
#include <string_view>

namespace velmorad::calc {

inline constexpr std::string_view kCoefficientMask = "#.#####";
inline constexpr std::string_view kDecibelMask = "####.##";

// The display text of a finite value for a digit mask such as "#.#####":
// rounded on the exact double value to as many places as the mask has '#'
// after its point, halves away from zero, no leading zeros, the point always
// written, no trailing zeros in the fraction.
std::string FormatByMask(double value, std::string_view mask);

}  // namespace velmorad::calc
