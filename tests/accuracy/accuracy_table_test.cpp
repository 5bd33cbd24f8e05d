#include "accuracy_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using velmorad::accuracy::CompletedRow;
using velmorad::accuracy::EstimateFor;
using velmorad::accuracy::kHeader;
using velmorad::accuracy::SplitCells;

// A row's columns before kb_field, with kb_field 0.25 and no estimate yet.
std::vector<std::string> Row(const std::string& entries) {
    return SplitCells(entries + ",0.25,,");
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

TEST(AccuracyTable, CompletesEstimateAndRatio) {
    EXPECT_EQ(CompletedRow("microstrip,12.6,1.4,4.3,10,10,,,,,,10,0.25,,"),
              "microstrip,12.6,1.4,4.3,10,10,,,,,,10,0.25,0.5,2");
    EXPECT_EQ(CompletedRow("microstrip,12.6,1.4,4.3,10,10,,,,,,10,0.3,0.7,9"),
              "microstrip,12.6,1.4,4.3,10,10,,,,,,10,0.3,0.5,1.6666666666666667");
    EXPECT_THROW(CompletedRow("microstrip,12.6,1.4,4.3,10,10,,,,,,10,high,,"),
                 std::invalid_argument);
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
    }
    EXPECT_GT(rows, 0);
}

}  // namespace
