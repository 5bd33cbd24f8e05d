#include "accuracy_table.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

using velmorad::accuracy::CmOverCColumn;
using velmorad::accuracy::ColumnCount;
using velmorad::accuracy::CompletedRow;
using velmorad::accuracy::ConfigurationColumn;
using velmorad::accuracy::DistanceColumn;
using velmorad::accuracy::ErEffEvenColumn;
using velmorad::accuracy::ErEffOddColumn;
using velmorad::accuracy::EstimateFor;
using velmorad::accuracy::H1aColumn;
using velmorad::accuracy::H1bColumn;
using velmorad::accuracy::H1Column;
using velmorad::accuracy::H2aColumn;
using velmorad::accuracy::H2bColumn;
using velmorad::accuracy::H2Column;
using velmorad::accuracy::KbFieldColumn;
using velmorad::accuracy::KbLimitColumn;
using velmorad::accuracy::KbUncertaintyColumn;
using velmorad::accuracy::KfFieldColumn;
using velmorad::accuracy::kHeader;
using velmorad::accuracy::LmOverLColumn;
using velmorad::accuracy::SplitCells;
using velmorad::accuracy::WidthColumn;

// The solver's figures after ratio: the modes' permittivities, Lm/L, Cm/C, kf,
// and no second pixel.
constexpr const char* kSolverFigures = ",3.1,2.9,0.6,0.4,0.1,,";

// A row's columns before kb_field, with kb_field 0.25 and no estimate yet.
std::vector<std::string> Row(const std::string& entries) {
    return SplitCells(entries + ",0.25,," + kSolverFigures);
}

// Each configuration's columns reach the fields of its own screen: the
// coupling factors of the calculator's worked examples.
TEST(AccuracyTable, ColumnsAreTheScreensEntries) {
    struct Case {
        const char* entries;
        double coupling;
    };
    const Case cases[] = {
        {"microstrip,12.6,1.4,4.3,10,10,,,,,,10", 0.5},
        {"embedded_microstrip,8.4,1.4,4.5,5,10,,,,,4.2,8", 0.3597122},
        {"embedded_microstrip,8.4,1.4,4.5,10,5,,,,,4.2,8", 0.3597122},
        {"stripline,5.6,1.4,4.2,,,10,20,20,10,,8", 0.2132196},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        EXPECT_NEAR(EstimateFor(Row(c.entries)), c.coupling, 5e-8);
    }
}

// The width, the copper and the cover are the solver's alone: the estimate
// has no such entry.
TEST(AccuracyTable, EstimateIgnoresWhatTheProgramDoesNotAsk) {
    EXPECT_EQ(EstimateFor(Row("embedded_microstrip,8.4,1.4,4.3,7,11.2,,,,,4.2,14")),
              EstimateFor(Row("embedded_microstrip,30,0.7,4.3,7,11.2,,,,,20,14")));
}

TEST(AccuracyTable, RefusesRowsThatAreNoEntries) {
    const char* const rows[] = {
        "coplanar,12.6,1.4,4.3,7,7,,,,,,14",      // no such configuration
        "microstrip,12.6,1.4,4.3,7,8,,,,,,14",    // microstrip has one height
        "microstrip,12.6,1.4,4.3,7,7,,,,,,",      // no distance: missing data
        "stripline,5.6,1.4,4.3,,,7,7,7,,,14",     // a stripline height left out
        "microstrip,12.6,1.4,4.3,7,7,,,,,,14,1",  // a cell too many
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        EXPECT_THROW(EstimateFor(Row(row)), std::invalid_argument);
    }
}

// Estimate and ratio are written; the solver's figures after them pass
// through as they are, empty ones included.
TEST(AccuracyTable, CompletesEstimateAndRatio) {
    EXPECT_EQ(
        CompletedRow("microstrip,12.6,1.4,4.3,10,10,,,,,,10,0.25,,,3.1,2.9,0.6,0.4,0.1,0.27,0.01"),
        "microstrip,12.6,1.4,4.3,10,10,,,,,,10,0.25,0.5,2,3.1,2.9,0.6,0.4,0.1,0.27,0.01");
    EXPECT_EQ(
        CompletedRow("embedded_microstrip,8.4,1.4,4.3,10,10,,,,,4.2,10,0.3,0.7,9,,,0.6,0.6,0,,"),
        "embedded_microstrip,8.4,1.4,4.3,10,10,,,,,4.2,10,0.3,0.5,1.6666666666666667,,,"
        "0.6,0.6,0,,");
    EXPECT_THROW(CompletedRow("microstrip,12.6,1.4,4.3,10,10,,,,,,10,high,,,3.1,2.9,0.6,0.4,0.1,,"),
                 std::invalid_argument);
    EXPECT_THROW(CompletedRow("microstrip,12.6,1.4,4.3,10,10,,,,,,10,0.25,,"),
                 std::invalid_argument);
}

double Number(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc{} && end == text.data() + text.size()) << '"' << text << '"';
    return value;
}

// The near-end and far-end coefficients of a committed row come from the
// same Lm/L and Cm/C, rounded to five digits; the modes' permittivities are
// there exactly for a pair at one height. A row pasted from another solve
// shows here.
void ExpectOneSetOfSolverFigures(const std::vector<std::string>& cells) {
    ASSERT_EQ(cells.size(), ColumnCount);
    const double kb = Number(cells[KbFieldColumn]);
    const double lmOverL = Number(cells[LmOverLColumn]);
    const double cmOverC = Number(cells[CmOverCColumn]);
    EXPECT_NEAR(kb, (lmOverL + cmOverC) / 4, 2e-4 * kb);
    EXPECT_NEAR(Number(cells[KfFieldColumn]), (lmOverL - cmOverC) / 2, 2e-4 * kb + 1e-6);
    const bool oneHeight =
        cells[ConfigurationColumn] == "stripline"
            ? cells[H1aColumn] == cells[H2aColumn] && cells[H1bColumn] == cells[H2bColumn]
            : cells[H1Column] == cells[H2Column];
    EXPECT_EQ(!cells[ErEffEvenColumn].empty() && !cells[ErEffOddColumn].empty(), oneHeight);
    EXPECT_EQ(cells[ErEffEvenColumn].empty() && cells[ErEffOddColumn].empty(), !oneHeight);
}

// A pair closer than twice its width, solved on two pixels one twice the
// other, carries Kb on an infinitely fine grid one step beyond the finer
// solve and a third of the step as its uncertainty. kb_field is one of the
// two solves, so the limit lies one step from it (the second pixel coarser)
// or two (finer). Wider pairs leave both cells empty.
void ExpectGridLimit(const std::vector<std::string>& cells) {
    ASSERT_EQ(cells.size(), ColumnCount);
    const bool limited = !cells[KbLimitColumn].empty();
    EXPECT_EQ(limited, !cells[KbUncertaintyColumn].empty());
    if (!limited) {
        return;
    }
    EXPECT_LT(Number(cells[DistanceColumn]), 2 * Number(cells[WidthColumn]));
    const double kb = Number(cells[KbFieldColumn]);
    const double distance = std::abs(Number(cells[KbLimitColumn]) - kb);
    const double step = 3 * Number(cells[KbUncertaintyColumn]);
    EXPECT_GT(step, 0);
    const double tolerance = 2e-4 * kb;
    EXPECT_TRUE(std::abs(distance - step) < tolerance || std::abs(distance - 2 * step) < tolerance)
        << "kb_limit " << cells[KbLimitColumn] << " lies neither one nor two steps of " << step
        << " from kb_field " << cells[KbFieldColumn];
}

// The committed comparison, which the help's charts are drawn from, holds
// the estimate of the calc library as it is now for every row, and ratio =
// estimate / kb_field: a change of the formulas shows here.
TEST(AccuracyTable, CommittedTableHoldsTheCurrentEstimate) {
    std::ifstream in(VELMORAD_FIELD_SOLVER_CSV);
    ASSERT_TRUE(in) << VELMORAD_FIELD_SOLVER_CSV;
    std::string line;
    int comments = 0;
    while (std::getline(in, line) && line.starts_with('#')) {
        ++comments;
    }
    EXPECT_GT(comments, 0) << "the table begins with how it was made";
    ASSERT_EQ(line, kHeader);
    int rows = 0;
    while (std::getline(in, line)) {
        ++rows;
        SCOPED_TRACE("row " + std::to_string(rows));
        EXPECT_EQ(line, CompletedRow(line));
        ExpectOneSetOfSolverFigures(SplitCells(line));
        ExpectGridLimit(SplitCells(line));
    }
    EXPECT_GT(rows, 0);
}

}  // namespace
