#pragma once

#include <string_view>

namespace velmorad::calc {

// The lenient reading of a field's text: the number at the start of the text
// (blanks, tabs and line feeds anywhere are ignored), 0 when there is none.
// Locale-independent; never returns NaN. Beyond the double range it gives an
// infinity, below the smallest double it gives 0.
double ReadNumber(std::string_view text);

}  // namespace velmorad::calc
