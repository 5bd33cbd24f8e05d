/*
 * Checks both directions of the value file's text form on strings in memory: ValueFileText turns a
 * table into lines, and ReadValueText fills a table from lines and returns the ones it rejects.
 * Cells are laid out row by row, 12 to a row, one line each, 36 in all. The parameterized tests
 * put 99 into a cell before reading, because a fresh table could not show whether a line emptied
 * the cell or left it alone. ReadLineTest covers what counts as a number, ReadLayoutTest where
 * lines begin and end, and the last two tests the 36-line limit and the numbering of rejected
 * lines.
 */
#include "velmorad/values/value_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"

namespace velmorad::values {
namespace {

using velmorad::testing::PrintTo;
using namespace std::string_literals;
using testing::SameBits;
using Cell = ValueTable::Cell;

constexpr Cell kEmpty = std::nullopt;
using testing::kCaseName;
using testing::kCells;
using testing::LineEnds;

// An empty cell still writes its line end; without it, later cells would move up a line and be
// read back into the wrong places.
TEST(ValueFileTextTest, EmptyTableIs36LineEnds) {
    EXPECT_EQ(ValueFileText(ValueTable{}), LineEnds(kCells));
}

TEST(ValueFileTextTest, ListsTheCellsRowByRow) {
    ValueTable table;
    table.setCell(1, 1, 0.5);
    table.setCell(2, 1, 7.0);
    table.setCell(3, kNoCell, -1.0);

    EXPECT_EQ(ValueFileText(table), "0.5\r\n" + LineEnds(11) + "7\r\n" + LineEnds(22) + "-1\r\n");
}

// --- One line ----------------------------------------------------------------

struct LineCase {
    const char* name;
    // Given without its line end, which the test appends.
    std::string line;
    // What cell (1, 1) must hold after the read; kEmpty means the earlier 99 is gone.
    Cell cell;
};

class ReadLineTest : public ::testing::TestWithParam<LineCase> {};

// The cell held a number before, so a line that is no number visibly empties it.
// Such a line is reported unless it held only blanks, which stand for an
// empty cell.
TEST_P(ReadLineTest, ReadsOnlyALineThatIsWhollyOneNumber) {
    ValueTable table;
    table.setCell(1, 1, 99.0);

    const std::vector<RejectedLine> rejected = ReadValueText(table, GetParam().line + "\r\n");

    // Plain == takes 0.0 and -0.0 for equal, so the NegativeZero case would pass even with its
    // sign lost.
    EXPECT_TRUE(SameBits(table.cell(1, 1), GetParam().cell))
        << "got " << (table.cell(1, 1) ? std::to_string(*table.cell(1, 1)) : "empty");
    // The search also finds nothing in an empty line, so "" counts as blank and is not expected
    // among the rejected.
    const bool blank = GetParam().line.find_first_not_of(" \t") == std::string::npos;
    const std::vector<RejectedLine> expected =
        GetParam().cell || blank ? std::vector<RejectedLine>{}
                                 : std::vector<RejectedLine>{{1, GetParam().line}};
    EXPECT_EQ(rejected, expected);
}

// The smallest subnormal is kept, while 1e-400, which would round to zero, is rejected instead of
// silently becoming 0. The NUL case needs the s suffix: as a plain literal its text would end
// after the 1 and read as a valid number.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadLineTest,
    ::testing::Values(
        LineCase{"Integer", "12", 12.0}, LineCase{"BlanksAround", " \t12.5\t ", 12.5},
        LineCase{"Negative", "-3", -3.0}, LineCase{"LeadingPlus", "+5", 5.0},
        LineCase{"Exponent", "2.5e1", 25.0}, LineCase{"UpperExponentWithSign", "1E-3", 1e-3},
        LineCase{"LeadingPoint", ".5", 0.5}, LineCase{"TrailingPoint", "5.", 5.0},
        LineCase{"NegativeZero", "-0", -0.0}, LineCase{"SmallestSubnormal", "5e-324", 5e-324},
        LineCase{"Empty", "", kEmpty}, LineCase{"OnlyBlanks", " \t ", kEmpty},
        LineCase{"Letters", "abc", kEmpty}, LineCase{"NumberThenLetters", "12abc", kEmpty},
        LineCase{"DecimalComma", "1,5", kEmpty}, LineCase{"BlankInside", "12 5", kEmpty},
        LineCase{"Infinity", "inf", kEmpty}, LineCase{"NegativeInfinity", "-inf", kEmpty},
        LineCase{"NotANumber", "nan", kEmpty}, LineCase{"BeyondTheRange", "1e999", kEmpty},
        LineCase{"BelowTheRange", "1e-400", kEmpty}, LineCase{"Hexadecimal", "0x10", kEmpty},
        LineCase{"TwoSigns", "+-5", kEmpty}, LineCase{"LoneSign", "-", kEmpty},
        LineCase{"LonePoint", ".", kEmpty}, LineCase{"ExponentWithoutDigits", "1e", kEmpty},
        LineCase{"Quoted", "\"5\"", kEmpty}, LineCase{"NulAfterNumber", "1\0"s, kEmpty}),
    kCaseName);

// --- Line ends and length
// ----------------------------------------------------

struct LayoutCase {
    const char* name;
    std::string text;
    // Cells 1 to 4 of row 1 after the read, with field 1 at index 0.
    std::array<Cell, 4> firstCells;
};

// What an editor saving "UTF-8" puts first.
const std::string kBom = "\xEF\xBB\xBF";

class ReadLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Cell 4 held a number before: cells past the
// text's last line keep theirs.
TEST_P(ReadLayoutTest, SplitsLinesAtEachLineEnd) {
    ValueTable table;
    table.setCell(1, 4, 99.0);

    ReadValueText(table, GetParam().text);

    for (int field = 1; field <= 4; ++field) {
        EXPECT_EQ(table.cell(1, field),
                  GetParam().firstCells.at(static_cast<std::size_t>(field - 1)))
            << "field " << field;
    }
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, ReadLayoutTest,
    ::testing::Values(
        LayoutCase{"CrLf", "1\r\n2\r\n3\r\n", {1.0, 2.0, 3.0, 99.0}},
        LayoutCase{"BareLf", "1\n2\n3\n", {1.0, 2.0, 3.0, 99.0}},
        LayoutCase{"Mixed", "1\n2\r\n3\n", {1.0, 2.0, 3.0, 99.0}},
        LayoutCase{"NoFinalLineEnd", "1\r\n2\r\n3", {1.0, 2.0, 3.0, 99.0}},
        LayoutCase{"EmptyLines", "\r\n2\r\n\r\n", {kEmpty, 2.0, kEmpty, 99.0}},
        LayoutCase{"NoText", "", {kEmpty, kEmpty, kEmpty, 99.0}},
        LayoutCase{"LoneCr", "1\r2\r3\r", {1.0, 2.0, 3.0, 99.0}},
        LayoutCase{"LoneCrInsideACrLfFile", "1\r2\r\n3\r\n", {1.0, 2.0, 3.0, 99.0}},
        LayoutCase{"CrBeforeCrLfIsAnEmptyLine", "1\r\r\n3\r\n", {1.0, kEmpty, 3.0, 99.0}},
        LayoutCase{"LfCrIsTwoLineEnds", "1\n\r3\n", {1.0, kEmpty, 3.0, 99.0}},
        LayoutCase{"Utf8ByteOrderMark", kBom + "1\r\n2\r\n", {1.0, 2.0, kEmpty, 99.0}},
        LayoutCase{"ByteOrderMarkAndLoneCr", kBom + "1\r2\r3", {1.0, 2.0, 3.0, 99.0}},
        LayoutCase{"ByteOrderMarkOnly", kBom, {kEmpty, kEmpty, kEmpty, 99.0}},
        LayoutCase{
            "ByteOrderMarkLaterIsNoNumber", "1\r\n" + kBom + "2\r\n", {1.0, kEmpty, kEmpty, 99.0}},
        LayoutCase{"TwoByteOrderMarks", kBom + kBom + "1\r\n", {kEmpty, kEmpty, kEmpty, 99.0}}),
    kCaseName);

TEST(ReadValueTextTest, ReadsOnlyTheFirst36Lines) {
    std::string text;
    for (int line = 1; line <= kCells + 4; ++line) {
        text += std::to_string(line <= kCells ? line : 999) + "\r\n";
    }
    ValueTable table;

    ReadValueText(table, text);

    for (int line = 1; line <= kCells; ++line) {
        EXPECT_EQ(table.cell((line - 1) / kCellsPerRow + 1, (line - 1) % kCellsPerRow + 1), line)
            << "line " << line;
    }
}

// Lines are counted from 1 across the rows, the
// byte-order mark is not part of the first, and a
// line past the 36th is never read, so never
// rejected.
TEST(ReadValueTextTest, RejectedLinesAreNumberedAsInTheFile) {
    const std::string text =
        kBom + "1,5\r\n" + LineEnds(11) + " 2.5 mils\r\n" + LineEnds(22) + "x\n" + "y\r\n";
    ValueTable table;

    // The reported text keeps its leading blank but not its line end, whether that was CR LF or a
    // bare LF.
    EXPECT_EQ(ReadValueText(table, text),
              (std::vector<RejectedLine>{{1, "1,5"}, {13, " 2.5 mils"}, {kCells, "x"}}));
}

}  // namespace
}  // namespace velmorad::values
