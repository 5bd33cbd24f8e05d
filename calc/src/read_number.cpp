#include "velmorad/calc/read_number.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace velmorad::calc {

namespace {

// Only these are skipped; a carriage return or a no-break space ends the number.
bool IsIgnored(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// ASCII digits only, whatever the locale.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The parts of the longest leading number of a text free of ignored characters:
// [sign] digits-with-at-most-one-point [(E|e) [sign] digits]. Nothing else is
// a number: "inf", "nan", "0x1A" and "&H1A" read as 0 (or as their leading 0).
struct NumberPrefix {
    bool negative = false;
    std::size_t begin = 0;       // first character after the sign
    std::size_t end = 0;         // one past the last character of the number
    bool hasDigits = false;      // a mantissa without any digit is no number
    std::int64_t magnitude = 0;  // decimal exponent of the first non-zero digit, if any
};

std::size_t SkipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return at;
}

// Reads the exponent's digits, saturating far beyond any double's range so that
// a long run of digits cannot overflow the count.
std::int64_t ExponentValue(std::string_view digits) {
    constexpr std::int64_t kSaturation = std::int64_t{1} << 40;
    std::int64_t value = 0;
    for (const char c : digits) {
        value = std::min(kSaturation, value * 10 + (c - '0'));
    }
    return value;
}

NumberPrefix ScanNumber(std::string_view text) {
    NumberPrefix number;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        number.negative = text[at] == '-';
        ++at;
    }
    number.begin = at;

    const std::size_t integerEnd = SkipDigits(text, at);
    std::size_t fractionBegin = integerEnd;
    std::size_t fractionEnd = integerEnd;
    if (integerEnd < text.size() && text[integerEnd] == '.') {
        fractionBegin = integerEnd + 1;
        fractionEnd = SkipDigits(text, fractionBegin);
    }
    number.hasDigits = integerEnd > at || fractionEnd > fractionBegin;
    number.end = fractionEnd;
    if (!number.hasDigits) {
        return number;
    }

    // Position of the first non-zero digit, counted in powers of ten.
    const std::string_view integer = text.substr(at, integerEnd - at);
    const std::string_view fraction = text.substr(fractionBegin, fractionEnd - fractionBegin);
    if (const auto lead = integer.find_first_not_of('0'); lead != std::string_view::npos) {
        number.magnitude = static_cast<std::int64_t>(integer.size() - lead) - 1;
    } else if (const auto lead = fraction.find_first_not_of('0'); lead != std::string_view::npos) {
        number.magnitude = -static_cast<std::int64_t>(lead) - 1;
    }

    // An exponent counts only with at least one digit: "1e+" reads as 1.
    std::size_t exponentAt = fractionEnd;
    if (exponentAt < text.size() && (text[exponentAt] == 'e' || text[exponentAt] == 'E')) {
        ++exponentAt;
        bool exponentNegative = false;
        if (exponentAt < text.size() && (text[exponentAt] == '+' || text[exponentAt] == '-')) {
            exponentNegative = text[exponentAt] == '-';
            ++exponentAt;
        }
        const std::size_t exponentEnd = SkipDigits(text, exponentAt);
        if (exponentEnd > exponentAt) {
            const std::int64_t exponent =
                ExponentValue(text.substr(exponentAt, exponentEnd - exponentAt));
            number.magnitude += exponentNegative ? -exponent : exponent;
            number.end = exponentEnd;
        }
    }
    return number;
}

}  // namespace

double ReadNumber(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (!IsIgnored(c)) {
            kept.push_back(c);
        }
    }

    const NumberPrefix number = ScanNumber(kept);
    if (!number.hasDigits) {
        return 0.0;
    }

    // from_chars takes a minus but no plus, so the sign is applied here; it
    // rounds correctly for any number of digits.
    double magnitude = 0.0;
    const char* first = kept.data() + number.begin;
    const char* last = kept.data() + number.end;
    const auto result = std::from_chars(first, last, magnitude, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched out of range; the power of ten
        // of the first non-zero digit tells an overflow from an underflow.
        magnitude = number.magnitude >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return number.negative ? -magnitude : magnitude;
}

}  // namespace velmorad::calc
