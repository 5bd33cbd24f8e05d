#pragma once

#include <string>
#include <string_view>

namespace velmorad::screens {

// The text as one line a terminal shows as it stands: control bytes (a
// newline, ESC, BEL, ...) and bytes that are no UTF-8 are written as C
// escapes ("\n", "\x1b"). A backslash stays as it is, as Windows' paths
// are full of them.
[[nodiscard]] std::string EscapedLine(std::string_view text);

// Writes "velmorad: " and the message, escaped, as one line on standard error.
void TellOnStandardError(std::string_view message);

}  // namespace velmorad::screens
