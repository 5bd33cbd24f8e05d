#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmorad::accuracy {

// The columns of the field-solver comparison (docs/accuracy/field-solver.csv).
// Heights are the program's entries in mils; kb_field is the solver's
// near-end coefficient, estimate the program's, ratio = estimate / kb_field.
// The solver's other figures follow: the even and odd modes' effective
// permittivities (empty for a pair at two heights), Lm/L, Cm/C and the
// far-end coefficient kf_field = (Lm/L - Cm/C) / 2; then, for pairs solved
// on two pixels, Kb on an infinitely fine grid and its uncertainty (empty
// for the others).
inline constexpr std::string_view kHeader =
    "configuration,w_mil,t_mil,er,h1_mil,h2_mil,h1a_mil,h1b_mil,h2a_mil,h2b_mil,cover_mil,d_mil,"
    "kb_field,estimate,ratio,er_eff_even,er_eff_odd,lm_over_l,cm_over_c,kf_field,kb_limit,"
    "kb_uncertainty";

// Column numbers of kHeader, counted from 0.
enum Column : std::size_t {
    ConfigurationColumn,
    WidthColumn,
    ThicknessColumn,
    ErColumn,
    H1Column,
    H2Column,
    H1aColumn,
    H1bColumn,
    H2aColumn,
    H2bColumn,
    CoverColumn,
    DistanceColumn,
    KbFieldColumn,
    EstimateColumn,
    RatioColumn,
    ErEffEvenColumn,
    ErEffOddColumn,
    LmOverLColumn,
    CmOverCColumn,
    KfFieldColumn,
    KbLimitColumn,
    KbUncertaintyColumn,
    ColumnCount
};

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
