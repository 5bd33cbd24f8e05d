#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmorad/values/value_table.h"

namespace velmorad::values {

// The value file's text for the table: 36 lines, one cell each, row by row,
// each ended by CR LF; an empty cell gives an empty line, a number its
// shortest text. (Cells hold finite numbers: an infinity, which no reading
// produces, would be written as "inf" and read back as empty.)
std::string ValueFileText(const ValueTable& table);

// One of the first 36 lines that holds more than blanks but no number the
// reader takes (a decimal comma typed by hand, "1,5"): its cell reads as
// empty, so a save would drop what the line held.
struct RejectedLine {
    int line;          // counted from 1
    std::string text;  // the line as it stands, without its end

    friend bool operator==(const RejectedLine&, const RejectedLine&) = default;
};

// Sets one cell for each of the text's first 36 lines: to the line's number
// when the line is wholly one number (blanks, that is spaces and tabs, around
// it allowed), else to empty. Cells past the last line keep what they held.
// Lines end with CR LF, LF or a lone CR (as old editors wrote); the last one
// may lack its end. A UTF-8 byte-order mark before the first line is skipped.
// Returns the lines that held text but no number, in order.
std::vector<RejectedLine> ReadValueText(ValueTable& table, std::string_view text);

}  // namespace velmorad::values
