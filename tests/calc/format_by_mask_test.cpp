/*
 * Checks the text FormatByMask gives for a value under the coefficient mask, with five places, and
 * the decibel mask, with two. Each table row holds a value, a mask and the exact text, and a
 * single parameterised test compares them. The rows cover dropped zeros, ties, carries, signs,
 * integer parts longer than the mask and values that are not finite.
 */
#include "velmorad/calc/format_by_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "common/case_name.h"

namespace {

using velmorad::calc::FormatByMask;
using velmorad::calc::kCoefficientMask;
using velmorad::calc::kDecibelMask;
using velmorad::testing::PrintTo;

struct FormatCase {
    const char* name;
    double value;
    // A view that owns no characters; the rows use the library's mask constants.
    std::string_view mask;
    // An empty text stands for an infinity or NaN, while a value that rounds to zero still shows
    // its point.
    const char* expected;
};

// The exact value of the double nearest 1e306.
constexpr const char* kExact1e306 =
    "100000000000000001721606459673645482883108782501323898232889201789238067124457504798792045"
    "187545959456860613886169829106031104922553294852069693880571144065012262851466942846035699"
    "262496802832955068922417528434673006071608882921425543969463011979454650551241561798214326"
    "2670862918816362862119154749127262208.";

// The largest double, all 309 digits.
constexpr const char* kExactMax =
    "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558"
    "632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245"
    "490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168"
    "738177180919299881250404026184124858368.";

// Rounding follows the stored double, not the decimal literal. 0.125 is stored exactly, so it is a
// true tie and gives ".13", whereas 0.075 is stored slightly below the tie and gives ".07". In the
// carry rows 9.999999 rounds to 10.00000 at five places, and dropping the trailing zeros leaves
// "10.". Formatting through a fixed number of significant digits would break the rows for 1e306
// and the largest double, which expect each integer digit.
constexpr FormatCase kCases[] = {
    // The display rules on both masks.
    {"CoefficientFiveDigits", 0.3076923, kCoefficientMask, ".30769"},
    {"CoefficientOneDigit", 0.5, kCoefficientMask, ".5"},
    {"CoefficientTrailingZeroDropped", 0.1704044, kCoefficientMask, ".1704"},
    {"CoefficientAboveOne", 1.4851485, kCoefficientMask, "1.48515"},
    {"CoefficientOneKeepsPoint", 1, kCoefficientMask, "1."},
    {"CoefficientRoundsToLonePoint", 0.00000001, kCoefficientMask, "."},
    {"DecibelsNegative", -43.66985, kDecibelMask, "-43.67"},
    {"DecibelsTwoPlaces", -6.0206, kDecibelMask, "-6.02"},
    {"DecibelsIntegerKeepsPoint", -160.0000068, kDecibelMask, "-160."},
    {"DecibelsNoLeadingZero", -0.5, kDecibelMask, "-.5"},
    {"DecibelsPositive", 3.4354, kDecibelMask, "3.44"},
    {"Zero", 0, kDecibelMask, "."},
    // Exact ties go away from zero.
    {"TieUp", 0.125, kDecibelMask, ".13"},
    {"TieUpFivePlaces", 0.015625, kCoefficientMask, ".01563"},
    {"NegativeTieAwayFromZero", -6.125, kDecibelMask, "-6.13"},
    // Decided on the exact value: 0.075 is 0.07499999999999999722...
    {"JustBelowTieRoundsDown", 0.075, kDecibelMask, ".07"},
    // -0.005 is -0.00500000000000000010...
    {"JustAboveNegativeTie", -0.005, kDecibelMask, "-.01"},
    // A negative value that rounds to zero loses its minus sign.
    {"NegativeRoundingToZeroUnsigned", -0.004, kDecibelMask, "."},
    {"NegativeZeroUnsigned", -0.0, kDecibelMask, "."},
    {"SmallestSubnormal", std::numeric_limits<double>::denorm_min(), kCoefficientMask, "."},
    // Carries through every digit, adding one.
    {"CarryToOne", 0.999996, kCoefficientMask, "1."},
    {"CarryAddsDigit", 9.999999, kCoefficientMask, "10."},
    {"NegativeCarryAddsDigit", -9.999999, kCoefficientMask, "-10."},
    // Integer parts longer than the mask are written in full, exactly.
    {"LongIntegerPart", 12345.678, kCoefficientMask, "12345.678"},
    {"TwoToTheSeventy", 1180591620717411303424.0, kDecibelMask, "1180591620717411303424."},
    {"Exact1e306", 1e306, kCoefficientMask, kExact1e306},
    {"ExactLargestDouble", std::numeric_limits<double>::max(), kDecibelMask, kExactMax},
    // Not a number to show.
    {"Infinity", std::numeric_limits<double>::infinity(), kCoefficientMask, ""},
    {"NaN", std::numeric_limits<double>::quiet_NaN(), kDecibelMask, ""},
};

class FormatByMaskTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatByMaskTest, ShowsRoundedDigits) {
    const FormatCase& c = GetParam();
    // The function returns a string object, so this compares characters and not the address of the
    // literal.
    EXPECT_EQ(c.expected, FormatByMask(c.value, c.mask));
}

INSTANTIATE_TEST_SUITE_P(Values, FormatByMaskTest, ::testing::ValuesIn(kCases),
                         velmorad::testing::kCaseName);

}  // namespace
