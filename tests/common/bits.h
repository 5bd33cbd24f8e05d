#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>

namespace velmorad::testing {

// The same double, bit for bit: -0 differs from 0, and a NaN equals itself.
[[nodiscard]] inline bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

[[nodiscard]] constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A fuzz target's check: a property that does not hold ends the run, which
// the fuzzer reports with the input.
inline void Require(bool property) {
    if (!property) {
        std::abort();
    }
}

}  // namespace velmorad::testing
