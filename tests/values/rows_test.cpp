/*
 * Moves one table row to a calculator screen and back, and checks what arrives. RestoreRow turns
 * cells into field texts and the Yes/No pair; StoreRow reads the screen back into cells. Each test
 * builds its own ValueTable and FakeScreen, so no state passes between tests, and compares after
 * one call or after a restore followed by a store. Comparisons by SameBits tell -0.0 from 0.0,
 * those of whole rows by == do not.
 */
#include "velmorad/values/rows.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"

namespace velmorad::values {
namespace {

using testing::FakeScreen;
using testing::kCaseName;
using testing::SameBits;
using velmorad::testing::PrintTo;
using Cell = ValueTable::Cell;
// In the table these three are rows 1, 2 and 3, the numbers the tests pass to cell and setCell.
constexpr calc::Configuration kMicrostrip = calc::Configuration::Microstrip;
constexpr calc::Configuration kEmbedded = calc::Configuration::EmbeddedMicrostrip;
constexpr calc::Configuration kStripline = calc::Configuration::Stripline;

// An empty cell is not a cell holding 0.0: the two compare unequal.
constexpr Cell kEmpty = std::nullopt;

std::vector<Cell> Row(const ValueTable& table, int configuration) {
    std::vector<Cell> row;
    for (int field = 1; field <= kCellsPerRow; ++field) {
        row.push_back(table.cell(configuration, field));
    }
    return row;
}

void SetRow(ValueTable& table, int configuration, const std::vector<Cell>& row) {
    for (int field = 1; field <= kCellsPerRow; ++field) {
        // Fields count from 1 and the vector from 0; at() throws if the row has fewer than
        // kCellsPerRow cells.
        table.setCell(configuration, field, row.at(static_cast<std::size_t>(field - 1)));
    }
}

// --- RestoreRow: the option pair -------------------------------------------

struct OptionCase {
    const char* name;
    Cell yesCell;
    Cell noCell;
    bool yes;
    bool no;
    bool toleranceRowsShown;
};

class RestoreOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(RestoreOptionsTest, SetsYesThenNoOnAFreshScreen) {
    const OptionCase& c = GetParam();
    ValueTable table;
    table.setCell(2, kYesCell, c.yesCell);
    table.setCell(2, kNoCell, c.noCell);
    FakeScreen screen;

    RestoreRow(table, kEmbedded, screen);

    EXPECT_EQ(screen.yes, c.yes);
    EXPECT_EQ(screen.no, c.no);
    EXPECT_EQ(screen.toleranceRowsShown, c.toleranceRowsShown);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, RestoreOptionsTest,
    ::testing::Values(OptionCase{"YesStored", -1.0, 0.0, true, false, true},
                      OptionCase{"NoStored", 0.0, -1.0, false, true, false},
                      OptionCase{"NeitherStored", 0.0, 0.0, false, false, false},
                      OptionCase{"BothEmpty", kEmpty, kEmpty, false, false, false},
                      OptionCase{"BothSelectedEndsOnNo", -1.0, -1.0, false, true, false},
                      OptionCase{"HandEditedOneCountsAsSelected", 1.0, 0.0, true, false, true},
                      OptionCase{"NegativeZeroCountsAsCleared", -0.0, kEmpty, false, false, false}),
    kCaseName);

// --- RestoreRow: the fields --------------------------------------------------

TEST(RestoreRowTest, WritesEachCellsTextAndClearsFieldsOfEmptyCells) {
    ValueTable table;
    table.setCell(1, 1, 12.0);
    table.setCell(1, 2, 0.1);
    table.setCell(1, 10, -2.5e-7);
    FakeScreen screen;
    // Old text in every field tells a field that was cleared from one that was never written.
    screen.texts.fill("typed before");

    RestoreRow(table, kMicrostrip, screen);

    // Cells 3 to 9 were never set, so their fields must become empty; the exponent of -2.5e-7 is
    // written with two digits.
    const decltype(screen.texts) expected = {"12", "0.1", "", "", "", "", "", "", "", "-2.5e-07"};
    EXPECT_EQ(screen.texts, expected);
}

// --- StoreRow ----------------------------------------------------------------

struct ChoiceCase {
    const char* name;
    bool yes;
    bool no;
    double yesCell;
    double noCell;
};

class StoreChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(StoreChoiceTest, StoresFiveEntriesZeroElsewhereAndTheChoice) {
    const ChoiceCase& c = GetParam();
    FakeScreen screen;
    screen.texts = {"10", "", "", "", "0.5", "2", "4.5", "8", "", ""};
    // Set directly rather than through setOptionTrue, which could not produce the case with
    // neither option chosen.
    screen.yes = c.yes;
    screen.no = c.no;
    ValueTable table;

    StoreRow(table, kMicrostrip, screen);

    // Blank fields are stored as 0.0, not as empty cells; the last two cells hold the choice, -1.0
    // for the selected option.
    const std::vector<Cell> expected = {10.0, 0.0, 0.0, 0.0, 0.5,       2.0,
                                        4.5,  8.0, 0.0, 0.0, c.yesCell, c.noCell};
    EXPECT_EQ(Row(table, 1), expected);
    EXPECT_EQ(Row(table, 2), std::vector<Cell>(kCellsPerRow));
    EXPECT_EQ(Row(table, 3), std::vector<Cell>(kCellsPerRow));
}

INSTANTIATE_TEST_SUITE_P(Choices, StoreChoiceTest,
                         ::testing::Values(ChoiceCase{"YesChosen", true, false, -1.0, 0.0},
                                           ChoiceCase{"NoChosen", false, true, 0.0, -1.0},
                                           ChoiceCase{"NeitherChosen", false, false, 0.0, 0.0}),
                         kCaseName);

struct EntryCase {
    const char* name;
    const char* text;
    double stored;
};

class StoreEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(StoreEntryTest, StoresTheLenientReading) {
    // CellOf gives the number the table uses, IndexOf the position in the screen's texts.
    constexpr int kCell = CellOf(calc::Field::H2a);
    FakeScreen screen;
    screen.texts.at(calc::IndexOf(calc::Field::H2a)) = GetParam().text;
    ValueTable table;

    StoreRow(table, kStripline, screen);

    // Compared by bits, so "-1e999" has to store 0.0 and not -0.0.
    EXPECT_TRUE(SameBits(table.cell(3, kCell), GetParam().stored))
        << table.cell(3, kCell).value_or(-99);
}

// A leading number is kept and what follows is dropped, so "12abc" gives 12. A number too large
// for a double gives 0.0, not infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoreEntryTest,
    ::testing::Values(EntryCase{"NumberThenLetters", "12abc", 12.0}, EntryCase{"Empty", "", 0.0},
                      EntryCase{"Letters", "abc", 0.0},
                      EntryCase{"BeyondTheRangeStoresZero", "1e999", 0.0},
                      EntryCase{"NegativeBeyondTheRangeStoresZero", "-1e999", 0.0}),
    kCaseName);

TEST(StoreRowTest, ChangesOnlyTheGivenRow) {
    ValueTable table;
    // The empty cells here and in the second row would show a store that filled them with 0.0.
    const std::vector<Cell> first = {1.0, 2.0, kEmpty, 4.0,  5.0,  6.0,
                                     7.0, 8.0, 9.0,    10.0, -1.0, 0.0};
    const std::vector<Cell> second = {kEmpty, 0.5,    0.25,   kEmpty, kEmpty, kEmpty,
                                      kEmpty, kEmpty, kEmpty, kEmpty, 0.0,    -1.0};
    SetRow(table, 1, first);
    SetRow(table, 2, second);
    FakeScreen screen;
    screen.texts.fill("3");

    StoreRow(table, kStripline, screen);

    EXPECT_EQ(Row(table, 1), first);
    EXPECT_EQ(Row(table, 2), second);
    // The choice cells come from the fresh screen, which has No selected: 0.0, then -1.0.
    EXPECT_EQ(Row(table, 3),
              (std::vector<Cell>{3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 0.0, -1.0}));
}

// --- Restore then store ------------------------------------------------------

struct AwkwardCase {
    const char* name;
    double value;
};

class HiddenFieldTest : public ::testing::TestWithParam<AwkwardCase> {};

// A field the screen never shows keeps the value it was restored with, through
// its text form and the lenient reading.
TEST_P(HiddenFieldTest, IsStoredBackBitForBit) {
    // H2a, never shown on the microstrip screen.
    constexpr calc::Field kHidden = calc::Field::H2a;
    const double value = GetParam().value;
    ValueTable table;
    table.setCell(1, CellOf(kHidden), value);
    FakeScreen screen;

    RestoreRow(table, kMicrostrip, screen);
    StoreRow(table, kMicrostrip, screen);

    // An == comparison would let -0.0 come back as 0.0 unnoticed.
    EXPECT_TRUE(SameBits(table.cell(1, CellOf(kHidden)), value))
        << "text " << screen.fieldText(kHidden) << " stored back as "
        << table.cell(1, CellOf(kHidden)).value_or(-99);
}

// Each value must survive being written as text and read again. 5e-324 is the smallest double
// above zero, so any rounding down would lose it, and the largest double needs all 17 digits:
// rounded up, it would leave the range and be stored as 0.0.
INSTANTIATE_TEST_SUITE_P(
    AwkwardDoubles, HiddenFieldTest,
    ::testing::Values(AwkwardCase{"Tenth", 0.1}, AwkwardCase{"Tiny", 1e-300},
                      AwkwardCase{"SmallestSubnormal", 5e-324},
                      AwkwardCase{"ManyDigits", 123456789.123}, AwkwardCase{"NegativeZero", -0.0},
                      AwkwardCase{"Largest", 1.7976931348623157e308},
                      AwkwardCase{"NegativeSmallestNormal", -2.2250738585072014e-308},
                      AwkwardCase{"ExponentForm", 1e22}),
    kCaseName);

}  // namespace
}  // namespace velmorad::values
