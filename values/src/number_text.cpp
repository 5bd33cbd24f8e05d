#include "velmorad/values/number_text.h"

#include <array>
#include <charconv>

namespace velmorad::values {

std::string ShortestText(double value) {
    // The longest shortest form is 24 characters ("-2.2250738585072014e-308").
    std::array<char, 32> buffer{};
    // Without a precision, to_chars gives the shortest text that reads back as
    // the same double, always with a point and never with the locale's marks.
    const std::to_chars_result result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), result.ptr};
}

}  // namespace velmorad::values
