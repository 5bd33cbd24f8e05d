/*
 * Compares what ShortestText returns with the exact characters expected for each double. Whole
 * strings are compared, so a stray blank, a lost sign or another way of writing the exponent fails
 * the case.
 */
#include "velmorad/values/number_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/case_name.h"

namespace velmorad::values {
namespace {

using velmorad::testing::kCaseName;
using velmorad::testing::PrintTo;

struct TextCase {
    const char* name;
    double value;
    const char* text;
};

class ShortestTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShortestTextTest, GivesTheShortestTextWithoutBlanks) {
    EXPECT_EQ(ShortestText(GetParam().value), GetParam().text);
}

// Exponents are expected with a sign and at least two digits, so 1e-7 becomes 1e-07, and negative
// zero keeps its sign as -0.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ShortestTextTest,
    ::testing::Values(TextCase{"Integer", 12.0, "12"}, TextCase{"Tenth", 0.1, "0.1"},
                      TextCase{"Negative", -3.0, "-3"}, TextCase{"Large", 1e22, "1e+22"},
                      TextCase{"SmallFraction", 1e-7, "1e-07"},
                      TextCase{"NegativeZero", -0.0, "-0"},
                      TextCase{"SmallestSubnormal", 5e-324, "5e-324"},
                      TextCase{"ManyDigits", 123456789.123, "123456789.123"},
                      TextCase{"Largest", 1.7976931348623157e308, "1.7976931348623157e+308"}),
    kCaseName);

}  // namespace
}  // namespace velmorad::values
