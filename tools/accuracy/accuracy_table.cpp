/*
 * Fills the estimate and ratio cells of one line of a comma-separated table. CompletedRow splits
 * the line, has EstimateFor pick the height columns that belong to the configuration and ask
 * calc::EstimateCrosstalk for a coefficient, divides that by the row's kb_field and joins the
 * cells again. Nothing is kept between calls, and a row that fails a check ends in
 * std::invalid_argument, so no partly filled row comes back.
 */
#include "accuracy_table.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "velmorad/calc/crosstalk.h"
#include "velmorad/calc/fields.h"

namespace velmorad::accuracy {

namespace {

using calc::Configuration;

// A rise time of 1 ns against the two-way delay of runs this long (inches):
// far beyond the rise time, so the delay ratio is clamped to 1. The estimate
// is taken at two lengths to make sure.
constexpr std::string_view kRiseTimeNs = "1";
constexpr std::string_view kLongRun = "1000";
constexpr std::string_view kLongerRun = "2000";

Configuration ConfigurationNamed(const std::string& name) {
    if (name == "microstrip") {
        return Configuration::Microstrip;
    }
    if (name == "embedded_microstrip") {
        return Configuration::EmbeddedMicrostrip;
    }
    if (name == "stripline") {
        return Configuration::Stripline;
    }
    throw std::invalid_argument("unknown configuration \"" + name + "\"");
}

// Takes the entries by value: each call sets Length on its own copy, so EstimateFor can ask for
// two runs with the same set.
double Coefficient(Configuration configuration, calc::EntryTexts entries, std::string_view run) {
    entries[calc::Field::Length] = run;
    const auto outcome = calc::EstimateCrosstalk(configuration, entries, false);
    if (const auto* estimate = std::get_if<calc::CrosstalkEstimate>(&outcome)) {
        return estimate->coefficient;
    }
    throw std::invalid_argument("the program refuses these entries as missing data");
}

// The whole text must be a number: from_chars skips no spaces and takes no plus sign, and the
// check on end refuses leftovers, so "0.25 " and "+1" throw, as does an empty cell.
double ParseNumber(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        throw std::invalid_argument("\"" + text + "\" is no number");
    }
    return value;
}

}  // namespace

// Yields one cell more than there are commas, so empty cells survive: "a,,b" gives a, an empty
// cell and b, and an empty line gives one empty cell.
std::vector<std::string> SplitCells(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t comma = line.find(','); comma != std::string_view::npos;
         comma = line.find(',', start)) {
        cells.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    cells.emplace_back(line.substr(start));
    return cells;
}

double EstimateFor(const std::vector<std::string>& cells) {
    // Comes first because the indexing below relies on all 22 cells being there.
    if (cells.size() != ColumnCount) {
        throw std::invalid_argument("a row has " + std::to_string(ColumnCount) + " cells");
    }
    const Configuration configuration = ConfigurationNamed(cells[ConfigurationColumn]);
    calc::EntryTexts entries;
    // The geometry fields of each screen and their columns.
    std::vector<std::pair<calc::Field, Column>> geometry;
    switch (configuration) {
        case Configuration::Microstrip:
            // The heights are compared as text, so 5 and 5.0 count as different.
            if (cells[H1Column] != cells[H2Column]) {
                throw std::invalid_argument("microstrip traces lie at one height");
            }
            geometry = {{calc::Field::H, H1Column}};
            break;
        case Configuration::EmbeddedMicrostrip:
            geometry = {{calc::Field::H1, H1Column}, {calc::Field::H2, H2Column}};
            break;
        case Configuration::Stripline:
            geometry = {{calc::Field::H1a, H1aColumn},
                        {calc::Field::H1b, H1bColumn},
                        {calc::Field::H2a, H2aColumn},
                        {calc::Field::H2b, H2bColumn}};
            break;
    }
    for (const auto& [field, column] : geometry) {
        entries[field] = cells[column];
    }
    entries[calc::Field::RiseTime] = kRiseTimeNs;
    entries[calc::Field::Er] = cells[ErColumn];
    entries[calc::Field::D] = cells[DistanceColumn];
    const double coefficient = Coefficient(configuration, entries, kLongRun);
    // Exact comparison works because a clamped delay ratio takes the length out of the result; a
    // difference means the length still counted.
    if (coefficient != Coefficient(configuration, entries, kLongerRun)) {
        throw std::invalid_argument("the delay ratio is below 1");
    }
    return coefficient;
}

std::string ShortestText(double value) {
    // The longest shortest form has 24 characters, as in -2.2250738585072014e-308, so 32 suffice.
    // to_chars writes no terminating null, hence the string is built up to end.
    std::array<char, 32> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{}) {
        throw std::invalid_argument("no text for a number");
    }
    return {text.data(), end};
}

std::string CompletedRow(std::string_view line) {
    std::vector<std::string> cells = SplitCells(line);
    const double estimate = EstimateFor(cells);
    const double kbField = ParseNumber(cells[KbFieldColumn]);
    cells[EstimateColumn] = ShortestText(estimate);
    // Divides the double itself, not the text just written: 0.5 against a kb_field of 0.25 gives
    // 2.
    cells[RatioColumn] = ShortestText(estimate / kbField);
    std::string row = cells.front();
    for (std::size_t column = 1; column < cells.size(); ++column) {
        row += ',';
        row += cells[column];
    }
    return row;
}

}  // namespace velmorad::accuracy
