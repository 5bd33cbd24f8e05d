#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmorad::accuracy {

// The columns of the field-solver comparison (docs/accuracy/field-solver.csv).
// Heights are the program's entries in mils; kb_field is the solver's
// near-end coefficient, estimate the program's, ratio = estimate / kb_field.
inline constexpr std::string_view kHeader =
    "configuration,w_mil,t_mil,er,h1_mil,h2_mil,h1a_mil,h1b_mil,h2a_mil,h2b_mil,cover_mil,d_mil,"
    "kb_field,estimate,ratio";

// The cells of one line, split at every comma (the table quotes nothing).
std::vector<std::string> SplitCells(std::string_view line);

// The program's coefficient for a row's entries: unterminated, with the
// parallel run long enough that the delay ratio is 1. Throws
// std::invalid_argument for a row that is no set of entries.
double EstimateFor(const std::vector<std::string>& cells);

// A double as the shortest text that reads back as the same double.
std::string ShortestText(double value);

// A row with its estimate and ratio cells written from its entries and
// kb_field. Throws std::invalid_argument as EstimateFor does.
std::string CompletedRow(std::string_view line);

}  // namespace velmorad::accuracy
