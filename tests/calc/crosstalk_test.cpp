/*
 * Runs EstimateCrosstalk over tables of entry texts for the three configurations and checks the
 * outcome, which holds either a CrosstalkEstimate or MissingData. Worked rows pin the numbers and
 * their texts. A second group takes one valid set of entries per configuration, replaces a single
 * field at a time and checks that the field either counts or has no effect. Further tables cover
 * arithmetic that leaves the double range and pairs of entries that must agree, and a last test
 * expects an exception for an unknown configuration. The tables are built at start-up from
 * kExample and the Entries helper, so both stand above them.
 */
#include "velmorad/calc/crosstalk.h"

#include <gtest/gtest.h>

#include "common/case_name.h"
#include "common/worked_example.h"

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using velmorad::calc::Configuration;
using velmorad::calc::Field;
using enum velmorad::calc::Field;
using velmorad::calc::CrosstalkEstimate;
using velmorad::calc::EntryTexts;
using velmorad::calc::EstimateCrosstalk;
using velmorad::calc::EstimateOutcome;
using velmorad::calc::MissingData;
using velmorad::calc::NumberOf;
using velmorad::testing::PrintTo;

// Entry texts by field; fields not named stay empty.
template <typename Fields>
EntryTexts EntriesOf(const Fields& fields) {
    EntryTexts texts;
    for (const auto& [field, text] : fields) {
        // Assignment means that a field named twice keeps its later text.
        texts[field] = text;
    }
    return texts;
}

// A braced list cannot deduce the template parameter of EntriesOf, so this overload fixes the type
// and lets the tables below write their entries inline.
EntryTexts Entries(std::initializer_list<std::pair<Field, const char*>> fields) {
    return EntriesOf(fields);
}

// The worked example's entries, terminated.
const EntryTexts kExample = EntriesOf(velmorad::testing::kExampleEntries);

// The result becomes part of a GoogleTest parameter name, where only letters, digits and
// underscores are allowed, so a new configuration needs a name without blanks or hyphens.
std::string ConfigurationName(Configuration configuration) {
    switch (configuration) {
        case Configuration::Microstrip:
            return "Microstrip";
        case Configuration::EmbeddedMicrostrip:
            return "Embedded";
        case Configuration::Stripline:
            return "Stripline";
    }
    // Reached only by a value that matches none of the cases above.
    return "Unknown";
}

bool IsMissing(const EstimateOutcome& outcome) {
    return std::holds_alternative<MissingData>(outcome);
}

// ---------------------------------------------------------------------------
// Worked results: the texts exactly, the coefficient against C × r × F as
// given to seven places, and the dB figure against 20 log10 of the coefficient.

struct WorkedCase {
    const char* name;
    // Selects the formula, and with it which of the entries are read.
    Configuration configuration;
    EntryTexts entries;
    // With false the tolerance entries play no part, and termination below is then 1.
    bool terminated;
    // The factor C, which falls as the traces move apart. For microstrip it is 1 / (1 + (D / H)²):
    // H = 10 and D = 10 give 0.5, while D = 1 gives 1 / 1.01 = 0.9900990.
    double coupling;
    // The factor r, two-way delay over rise time, held at 1 once the delay reaches the rise time.
    // A delay of 1.6304 ns gives 0.16304 against a 10 ns edge, but 1 against a 1 ns edge.
    double delayRatio;
    // The factor F, half the sum of the two tolerances taken as a fraction: 10 and 5 give 0.075.
    // It has no upper limit of 1, as 150 and 150 give 1.5.
    double termination;
    // At most five places, without a leading zero or trailing zeros. A coefficient that rounds to
    // zero leaves only the point.
    const char* coefficientText;
    // At most two places under the same rules. It is positive when the coefficient exceeds 1,
    // which takes a termination factor above 1.
    const char* decibelText;
};

// The second row copies kExample. Objects in one source file are initialised in order of
// definition, so kExample has to stay above this table. In the stripline rows each effective
// height is the product of its two distances over their sum, and the vertical offset is H1b - H2b.
// StriplineOffset thus has heights of 200 / 30 = 6.667 and S = 8² + 10² = 164, so C = 1 / (1 + 164
// / 44.44) = 0.21322.
const WorkedCase kWorkedCases[] = {
    {"MicrostripEqualSpacing", Configuration::Microstrip,
     Entries({{H, "10"}, {RiseTime, "1"}, {Length, "6"}, {Er, "4"}, {D, "10"}}), false, 0.5, 1, 1,
     ".5", "-6.02"},
    {"MicrostripTerminated", Configuration::Microstrip, kExample, true, 0.3076923, 0.2840074, 0.075,
     velmorad::testing::kExampleCoefficient, velmorad::testing::kExampleDecibels},
    {"MicrostripPartialDelay", Configuration::Microstrip,
     Entries({{H, "5"}, {RiseTime, "1"}, {Length, "3"}, {Er, "4.5"}, {D, "10"}}), false, 0.2,
     0.8520221, 1, ".1704", "-15.37"},
    {"MicrostripTolerancesAbove200Percent", Configuration::Microstrip,
     Entries({{H, "10"},
              {RiseTime, "0.5"},
              {Length, "20"},
              {Er, "4"},
              {D, "1"},
              {ZoTolerance, "150"},
              {TerminationTolerance, "150"}}),
     true, 0.9900990, 1, 1.5, "1.48515", "3.44"},
    // T = 1.6304 ns against a 10 ns edge.
    {"MicrostripSlowEdge", Configuration::Microstrip,
     Entries({{H, "10"}, {RiseTime, "10"}, {Length, "6"}, {Er, "4"}, {D, "10"}}), false, 0.5,
     0.1630375, 1, ".08152", "-21.77"},
    {"MicrostripFarApart", Configuration::Microstrip,
     Entries({{H, "1"}, {RiseTime, "1"}, {Length, "6"}, {Er, "4"}, {D, "10000"}}), false,
     0.00000001, 1, 1, ".", "-160."},
    // -0.0035 dB rounds to zero and is shown without its minus sign.
    {"MicrostripDecibelsRoundToZero", Configuration::Microstrip,
     Entries({{H, "10"}, {RiseTime, "1"}, {Length, "6"}, {Er, "4"}, {D, "0.2"}}), false, 0.9996002,
     1, 1, ".9996", "."},
    {"EmbeddedDifferentHeights", Configuration::EmbeddedMicrostrip,
     Entries({{H1, "5"}, {H2, "10"}, {RiseTime, "0.5"}, {Length, "20"}, {Er, "4.5"}, {D, "8"}}),
     false, 0.3597122, 1, 1, ".35971", "-8.88"},
    {"EmbeddedEqualHeights", Configuration::EmbeddedMicrostrip,
     Entries({{H1, "8"}, {H2, "8"}, {RiseTime, "0.5"}, {Length, "20"}, {Er, "4.5"}, {D, "12"}}),
     false, 0.3076923, 1, 1, ".30769", "-10.24"},
    // Equal heights and the microstrip run: the same two-way delay as microstrip.
    {"EmbeddedEqualHeightsPartialDelay", Configuration::EmbeddedMicrostrip,
     Entries({{H1, "8"},
              {H2, "8"},
              {RiseTime, "2"},
              {Length, "2"},
              {Er, "4.5"},
              {D, "12"},
              {ZoTolerance, "10"},
              {TerminationTolerance, "5"}}),
     true, 0.3076923, 0.2840074, 0.075, ".00655", "-43.67"},
    // H1b = H2b: no vertical offset, S = D².
    {"StriplineSymmetric", Configuration::Stripline,
     Entries({{H1a, "10"},
              {H1b, "10"},
              {H2a, "10"},
              {H2b, "10"},
              {RiseTime, "2"},
              {Length, "2"},
              {Er, "4.5"},
              {D, "12"},
              {ZoTolerance, "10"},
              {TerminationTolerance, "5"}}),
     true, 0.1479290, 0.3595638, 0.075, ".00399", "-47.98"},
    {"StriplineOffset", Configuration::Stripline,
     Entries({{H1a, "10"},
              {H1b, "20"},
              {H2a, "20"},
              {H2b, "10"},
              {RiseTime, "1"},
              {Length, "3"},
              {Er, "4.2"},
              {D, "8"}}),
     false, 0.2132196, 1, 1, ".21322", "-13.42"},
    // T = 1.0421 ns against a 2 ns edge.
    {"StriplineSlowEdge", Configuration::Stripline,
     Entries({{H1a, "10"},
              {H1b, "20"},
              {H2a, "20"},
              {H2b, "10"},
              {RiseTime, "2"},
              {Length, "3"},
              {Er, "4.2"},
              {D, "8"}}),
     false, 0.2132196, 0.5210574, 1, ".1111", "-19.09"},
    // StriplineOffset with H1a and H1b exchanged: same H1, offset now 0.
    {"StriplineExchangedDistances", Configuration::Stripline,
     Entries({{H1a, "20"},
              {H1b, "10"},
              {H2a, "20"},
              {H2b, "10"},
              {RiseTime, "1"},
              {Length, "3"},
              {Er, "4.2"},
              {D, "8"}}),
     false, 0.4098361, 1, 1, ".40984", "-7.75"},
    // Unequal effective heights 7.5 and 3.333 but H1b = H2b: C = 1 / (1 + D² / 25).
    {"StriplineSameLowerHeights", Configuration::Stripline,
     Entries({{H1a, "30"},
              {H1b, "10"},
              {H2a, "5"},
              {H2b, "10"},
              {RiseTime, "1"},
              {Length, "3"},
              {Er, "4.2"},
              {D, "8"}}),
     false, 0.2808989, 1, 1, ".2809", "-11.03"},
};

// Adds nothing to the GoogleTest base class; a distinct type is needed because TEST_P and the
// instantiation find each other through the fixture's name.
class WorkedResultTest : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedResultTest, GivesCoefficientAndDecibels) {
    const WorkedCase& c = GetParam();
    const EstimateOutcome outcome = EstimateCrosstalk(c.configuration, c.entries, c.terminated);
    const auto* estimate = std::get_if<CrosstalkEstimate>(&outcome);
    // An assertion that ends the test, since the lines below dereference the pointer, which is
    // null when the outcome holds MissingData.
    ASSERT_NE(estimate, nullptr);
    EXPECT_EQ(c.coefficientText, estimate->coefficientText);
    EXPECT_EQ(c.decibelText, estimate->decibelText);
    const double product = c.coupling * c.delayRatio * c.termination;
    // The margin is relative because the coefficients run from about 1e-8 to 1.5. One millionth
    // leaves room for factors given to seven places: 0.5 × 0.1630375 × 1 = 0.08151875 may differ
    // by about 8e-8.
    EXPECT_NEAR(product, estimate->coefficient, 1e-6 * product);
    // Starts from the returned coefficient rather than the product, so the rounding of the table's
    // factors does not enter and the margin below can be tighter.
    const double decibels = 20 * std::log10(estimate->coefficient);
    // The absolute value keeps the margin positive, as most of these figures are below zero.
    EXPECT_NEAR(decibels, estimate->decibels, 1e-7 * std::fabs(decibels));
}

INSTANTIATE_TEST_SUITE_P(Rows, WorkedResultTest, ::testing::ValuesIn(kWorkedCases),
                         velmorad::testing::kCaseName);

// ---------------------------------------------------------------------------
// Which fields each configuration tests, and which it ignores.

struct ConfigurationFields {
    Configuration configuration;
    EntryTexts terminatedEntries;  // a valid terminated set
    std::vector<Field> tested;     // with "Yes"
    std::vector<Field> ignored;    // also with "Yes"
};

// Each set has to be valid as it stands, because the field tests change one entry and attribute
// the outcome to it. The table lives as long as the program, which the pointers in FieldCase
// depend on.
const ConfigurationFields kConfigurations[] = {
    {Configuration::Microstrip,
     kExample,
     {H, RiseTime, Length, Er, D, ZoTolerance, TerminationTolerance},
     {H1b, H2a, H2b}},
    {Configuration::EmbeddedMicrostrip,
     Entries({{H1, "5"},
              {H2, "10"},
              {RiseTime, "2"},
              {Length, "2"},
              {Er, "4.5"},
              {D, "8"},
              {ZoTolerance, "10"},
              {TerminationTolerance, "5"}}),
     {H1, H2, RiseTime, Length, Er, D, ZoTolerance, TerminationTolerance},
     {H2a, H2b}},
    {Configuration::Stripline,
     Entries({{H1a, "10"},
              {H1b, "20"},
              {H2a, "20"},
              {H2b, "10"},
              {RiseTime, "2"},
              {Length, "2"},
              {Er, "4.5"},
              {D, "12"},
              {ZoTolerance, "10"},
              {TerminationTolerance, "5"}}),
     {H1a, H1b, H2a, H2b, RiseTime, Length, Er, D, ZoTolerance, TerminationTolerance},
     {}},
};

struct FieldCase {
    // Points into kConfigurations and owns nothing, so copies of the case made by GoogleTest stay
    // valid.
    const ConfigurationFields* configuration;
    Field field;
    // Passed on as the terminated argument; the entries come from the terminated set either way.
    bool terminated;
};

// GoogleTest requires distinct names within an instantiation. The ending is needed for that, as a
// hidden field occurs once with termination and once without, for example "Microstrip_Field" and
// the number followed by "_Terminated" or "_Unterminated".
std::string FieldCaseName(const FieldCase& c) {
    return ConfigurationName(c.configuration->configuration) + "_Field" +
           std::to_string(NumberOf(c.field)) + (c.terminated ? "_Terminated" : "_Unterminated");
}

// GoogleTest finds this overload by argument-dependent lookup, so it must share a namespace with
// FieldCase. Otherwise a failure would print the raw bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << FieldCaseName(c);
}

// Tested fields: every one of them, "Yes" selected so that the tolerances count.
std::vector<FieldCase> TestedFields() {
    std::vector<FieldCase> cases;
    // Iterates by reference, because the address taken below must be that of the table element and
    // not of a loop copy. The lists give 7 + 8 + 10 = 25 cases.
    for (const auto& configuration : kConfigurations) {
        for (const Field field : configuration.tested) {
            cases.push_back({&configuration, field, true});
        }
    }
    return cases;
}

// Ignored fields: the hidden ones, and with "No" the tolerances too.
std::vector<FieldCase> IgnoredFields() {
    std::vector<FieldCase> cases;
    for (const auto& configuration : kConfigurations) {
        // A hidden field must have no effect whichever way termination is chosen, so each one
        // yields two cases. Stripline hides none and adds nothing here.
        for (const bool terminated : {true, false}) {
            for (const Field field : configuration.ignored) {
                cases.push_back({&configuration, field, terminated});
            }
        }
        // The tolerances appear only with false, since with true they belong to the tested fields.
        for (const Field field : {ZoTolerance, TerminationTolerance}) {
            cases.push_back({&configuration, field, false});
        }
    }
    return cases;
}

EstimateOutcome EstimateWith(const FieldCase& c, const char* text) {
    // Works on a copy, so the shared table keeps its valid entries for the next case.
    EntryTexts entries = c.configuration->terminatedEntries;
    entries[c.field] = text;
    return EstimateCrosstalk(c.configuration->configuration, entries, c.terminated);
}

class TestedFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(TestedFieldTest, RefusesMissingEntry) {
    // The first three have no leading number and read as 0 in ReadNumber. The next three are
    // numbers below the minimum of 0.001. The last two read as infinities, and the positive one
    // shows that passing the minimum is not enough.
    for (const char* text : {"", "abc", ".", "0", "-5", "0.0009", "1e999", "-1e999"}) {
        // Names the entry in a failure message, which would otherwise show only a false condition.
        SCOPED_TRACE(std::string("entry \"") + text + "\"");
        EXPECT_TRUE(IsMissing(EstimateWith(GetParam(), text)));
    }
}

// The minimum itself is accepted.
TEST_P(TestedFieldTest, AcceptsEntryFromMinimum) {
    // Together with the refused "0.0009" these bracket the limit, so a change from "at least" to
    // "more than" the minimum would fail on the first text.
    for (const char* text : {"0.001", "0.0011"}) {
        SCOPED_TRACE(std::string("entry \"") + text + "\"");
        EXPECT_FALSE(IsMissing(EstimateWith(GetParam(), text)));
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, TestedFieldTest, ::testing::ValuesIn(TestedFields()),
                         [](const auto& info) { return FieldCaseName(info.param); });

class IgnoredFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(IgnoredFieldTest, HasNoEffect) {
    // The baseline leaves the field empty, a text that would give missing data if the field were
    // tested.
    const EstimateOutcome expected = EstimateWith(GetParam(), "");
    // Without this check two outcomes of missing data would compare equal, and the loop would
    // prove nothing.
    ASSERT_FALSE(IsMissing(expected));
    // The first four would be refused in a tested field. "3.5" is a valid entry, so it catches a
    // field that is read and quietly changes the figures.
    for (const char* text : {"abc", "0", "-5", "1e999", "3.5"}) {
        SCOPED_TRACE(std::string("entry \"") + text + "\"");
        EXPECT_EQ(expected, EstimateWith(GetParam(), text));
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, IgnoredFieldTest, ::testing::ValuesIn(IgnoredFields()),
                         [](const auto& info) { return FieldCaseName(info.param); });

// ---------------------------------------------------------------------------
// Entries that pass the minimum but whose arithmetic leaves the double range.

struct RangeCase {
    const char* name;
    Configuration configuration;
    // Each entry used by the configuration is finite and at least 0.001, so only the later
    // arithmetic can lead to missing data.
    EntryTexts entries;
    bool terminated;
};

// DelayOverflows matters because of the cap on the delay ratio: an infinite delay would turn into
// an ordinary ratio of 1, so the ratio alone cannot reveal it. In TerminationOverflows each
// tolerance is finite, but their sum of 2e308 exceeds the largest double, about 1.8e308.
const RangeCase kOutOfRangeCases[] = {
    // (D / H)² overflows.
    {"SeparationOverflows", Configuration::Microstrip,
     Entries({{H, "0.001"}, {RiseTime, "1"}, {Length, "6"}, {Er, "4"}, {D, "1e306"}}), false},
    // S and P both overflow: X would be NaN.
    {"SeparationUndefined", Configuration::EmbeddedMicrostrip,
     Entries(
         {{H1, "1e200"}, {H2, "1e200"}, {RiseTime, "1"}, {Length, "6"}, {Er, "4"}, {D, "1e200"}}),
     false},
    {"DelayOverflows", Configuration::Stripline,
     Entries({{H1a, "10"},
              {H1b, "10"},
              {H2a, "10"},
              {H2b, "10"},
              {RiseTime, "1"},
              {Length, "1e308"},
              {Er, "1e308"},
              {D, "12"}}),
     false},
    {"TerminationOverflows", Configuration::Microstrip,
     Entries({{H, "10"},
              {RiseTime, "1"},
              {Length, "6"},
              {Er, "4"},
              {D, "10"},
              {ZoTolerance, "1e308"},
              {TerminationTolerance, "1e308"}}),
     true},
    // C = 1e-308 and r about 1.6e-300: the coefficient underflows to 0.
    {"CoefficientUnderflows", Configuration::Microstrip,
     Entries({{H, "0.001"}, {RiseTime, "1e300"}, {Length, "6"}, {Er, "4"}, {D, "1e151"}}), false},
};

class OutOfRangeTest : public ::testing::TestWithParam<RangeCase> {};

// The outcome is the same alternative as for an empty entry, so infinities, NaN and a coefficient
// of 0, which has no finite decibel figure, do not appear as an estimate.
TEST_P(OutOfRangeTest, CountsAsMissingData) {
    const RangeCase& c = GetParam();
    EXPECT_TRUE(IsMissing(EstimateCrosstalk(c.configuration, c.entries, c.terminated)));
}

INSTANTIATE_TEST_SUITE_P(Entries, OutOfRangeTest, ::testing::ValuesIn(kOutOfRangeCases),
                         velmorad::testing::kCaseName);

// ---------------------------------------------------------------------------

// Two sets of entries that must give the same result.
struct EquivalentCase {
    const char* name;
    Configuration configuration;
    EntryTexts entries;
    EntryTexts equivalent;
};

// Exchanging the embedded heights keeps both terms that depend on them: S = 8² + 5² = 89 and the
// product 5 × 10 = 50. In the second row the delay is about 1.63 ns against 1 ns, then 16.3 ns
// against 0.1 ns, so both ratios are held at 1.
const EquivalentCase kEquivalentCases[] = {
    {"EmbeddedExchangingHeights", Configuration::EmbeddedMicrostrip,
     Entries({{H1, "5"}, {H2, "10"}, {RiseTime, "2"}, {Length, "2"}, {Er, "4.5"}, {D, "8"}}),
     Entries({{H1, "10"}, {H2, "5"}, {RiseTime, "2"}, {Length, "2"}, {Er, "4.5"}, {D, "8"}})},
    // Once the two-way delay reaches the rise time, length and rise time no longer matter.
    {"MicrostripSaturatedDelayIgnoresLengthAndRiseTime", Configuration::Microstrip,
     Entries({{H, "10"}, {RiseTime, "1"}, {Length, "6"}, {Er, "4"}, {D, "10"}}),
     Entries({{H, "10"}, {RiseTime, "0.1"}, {Length, "60"}, {Er, "4"}, {D, "10"}})},
};

class EquivalentEntriesTest : public ::testing::TestWithParam<EquivalentCase> {};

TEST_P(EquivalentEntriesTest, GiveTheSameResult) {
    const EquivalentCase& c = GetParam();
    // Compares whole outcomes without a margin. Neither row names a tolerance, so termination has
    // to be false.
    EXPECT_EQ(EstimateCrosstalk(c.configuration, c.entries, false),
              EstimateCrosstalk(c.configuration, c.equivalent, false));
}

INSTANTIATE_TEST_SUITE_P(Pairs, EquivalentEntriesTest, ::testing::ValuesIn(kEquivalentCases),
                         velmorad::testing::kCaseName);

// The entries are empty, which for a known configuration would give missing data. The exception
// must therefore take precedence over the check of the entries.
TEST(EstimateCrosstalk, RejectsUnknownConfiguration) {
    EXPECT_THROW(EstimateCrosstalk(static_cast<Configuration>(4), EntryTexts{}, false),
                 std::invalid_argument);
}

}  // namespace
