/*
 * Checks that ReadNumber turns the leading number of a text into the nearest double. ReadCases
 * builds the rows at run time, and one parameterised test compares each result bit for bit through
 * SameDouble. The rows cover the accepted forms, ignored blanks, characters that end the number,
 * texts that read as 0, the limits of the double range and digit strings of several hundred
 * characters.
 */
#include "velmorad/calc/read_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "common/bits.h"
#include "common/case_name.h"

namespace {

using velmorad::calc::ReadNumber;
using velmorad::testing::PrintTo;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct ReadCase {
    std::string name;
    // An owning string, because some rows are put together from long runs of digits.
    std::string text;
    double expected;
};

// Exact comparison: the same double, down to the sign of zero.
::testing::AssertionResult SameDouble(double expected, double actual) {
    // Compares bits because == treats 0 and -0 as equal, which would let a lost sign pass in rows
    // such as "-0" and "-1e-999".
    if (velmorad::testing::SameBits(expected, actual)) {
        return ::testing::AssertionSuccess();
    }
    // The sign bits are printed to tell the two zeros apart in the message.
    return ::testing::AssertionFailure()
           << "expected " << expected << " (signbit " << std::signbit(expected) << "), got "
           << actual << " (signbit " << std::signbit(actual) << ")";
}

// 1 + 2^-53 written out exactly: the tie between 1 and the next double.
const std::string kTieAboveOne = "1.00000000000000011102230246251565404236316680908203125";

std::vector<ReadCase> ReadCases() {
    // Moves the deciding digit far beyond the digits a double can hold. After the exact tie, 400
    // zeros still round to the even neighbour 1, but one more "1" behind them must round up. The
    // run also tests scaling: "0.", the zeros and "1e400" make 1e-401 × 1e400 = 0.1, so the digits
    // alone must not be cut to zero before the exponent is applied. Likewise 1e399 with e-390 must
    // give 1e9 and not infinity.
    const std::string zeros400(400, '0');
    return {
        // The number forms that are read.
        {"Integer", "12", 12},
        {"NegativeInteger", "-3", -3},
        {"PlusSign", "+4.5", 4.5},
        {"LeadingPoint", ".5", 0.5},
        {"TrailingPoint", "5.", 5},
        {"Exponent", "2.5e1", 25},
        {"CapitalExponent", "2.5E1", 25},
        {"NegativeExponent", "5e-3", 0.005},
        {"PlusExponent", "5e+2", 500},
        {"EntryMinimum", "0.001", 0.001},
        {"NegativeZeroKeepsSign", "-0", -0.0},
        // Blanks, tabs and line feeds are ignored anywhere.
        {"BlanksBetweenDigits", "12 5 mils", 125},
        {"BlankAfterSign", "- 3", -3},
        {"BlanksAroundExponent", "1 e 5", 100000},
        {"TabsAndLineFeeds", "\t1\n2 \n", 12},
        // Anything else ends the number.
        {"CarriageReturnEndsNumber", "1\r2", 1},
        {"NoBreakSpaceEndsNumber",
         "1\xC2\xA0"
         "2",
         1},
        {"LettersEndNumber", "12mils", 12},
        {"CommaEndsNumber", "1,5", 1},
        {"SecondPointEndsNumber", "1.2.3", 1.2},
        {"ExponentWithoutDigits", "1e+", 1},
        {"ExponentLetterAlone", "1ex", 1},
        {"OtherExponentLetter", "1d5", 1},
        // Texts without a leading number read as 0.
        {"Empty", "", 0},
        {"OnlyBlanks", " \t\n", 0},
        {"Letters", "abc", 0},
        {"LonePoint", ".", 0},
        {"SignOnly", "-", 0},
        {"SignPoint", "-.", 0},
        {"TwoSigns", "+-3", 0},
        {"PointThenExponent", ".e5", 0},
        {"InfinityWord", "inf", 0},
        {"NegativeInfinityWord", "-infinity", 0},
        {"NanWord", "nan", 0},
        {"CHexPrefix", "0x1A", 0},
        {"BasicHexPrefix", "&H1A", 0},
        {"ArabicIndicDigit", "\xD9\xA1", 0},
        {"FullwidthDigit", "\xEF\xBC\x91", 0},
        // Beyond the double range: infinities by overflow, zero by underflow.
        {"OverflowByExponent", "1e999", kInf},
        {"NegativeOverflowByExponent", "-1e999", -kInf},
        {"UnderflowByExponent", "1e-999", 0},
        {"NegativeUnderflowKeepsSign", "-1e-999", -0.0},
        {"OverflowByDigits", std::string(400, '7'), kInf},
        {"UnderflowByDigits", "0." + zeros400 + "1", 0},
        {"OverflowByRounding", "1.7976931348623159e308", kInf},
        {"LargestDouble", "1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"SmallestSubnormal", "5e-324", std::numeric_limits<double>::denorm_min()},
        {"BelowHalfSmallestSubnormal", "2e-324", 0},
        {"HugeExponentDigits", "1e99999999999999999999999", kInf},
        {"HugeNegativeExponentDigits", "1e-99999999999999999999999", 0},
        {"ZeroWithHugeExponent", "0e99999999999999999999999", 0},
        // Long digit strings are read exactly, correctly rounded.
        {"FourHundredDigitsScaledDown", "1" + std::string(399, '0') + "e-390", 1e9},
        {"LeadingZerosScaledUp", "0." + zeros400 + "1e400", 0.1},
        {"ExactTieRoundsToEven", kTieAboveOne + zeros400, 1},
        {"JustAboveTieRoundsUp", kTieAboveOne + zeros400 + "1", std::nextafter(1.0, 2.0)},
    };
}

class ReadNumberTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumberTest, ReadsLeadingNumber) {
    const ReadCase& c = GetParam();
    // Passing the AssertionResult to EXPECT_TRUE puts its message, with both values, into the
    // failure report.
    EXPECT_TRUE(SameDouble(c.expected, ReadNumber(c.text)));
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadNumberTest, ::testing::ValuesIn(ReadCases()),
                         velmorad::testing::kCaseName);

}  // namespace
