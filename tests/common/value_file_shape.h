#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "velmorad/values/value_table.h"

namespace velmorad::testing {

// What keeps a written value file's text from its one shape: a line for each
// cell of the table, each ended by CR LF and either empty or wholly one
// number (no blanks), and nothing after; nothing when it has that shape.
[[nodiscard]] inline std::optional<std::string> ValueFileShapeProblem(std::string_view text) {
    constexpr std::string_view kLineEnd = "\r\n";
    constexpr int kLines = values::kTableCellCount;
    for (int line = 1; line <= kLines; ++line) {
        const std::size_t end = text.find(kLineEnd);
        if (end == std::string_view::npos) {
            return "line " + std::to_string(line) + " is missing or lacks its CR LF";
        }
        const std::string_view cell = text.substr(0, end);
        if (cell.find_first_of("\r\n") != std::string_view::npos) {
            return "line " + std::to_string(line) + " holds a stray CR or LF";
        }
        double number = 0;
        const auto [stop, error] = std::from_chars(cell.data(), cell.data() + cell.size(), number);
        if (!cell.empty() && (error != std::errc() || stop != cell.data() + cell.size())) {
            return "line " + std::to_string(line) + " is not a number: \"" + std::string(cell) +
                   "\"";
        }
        text.remove_prefix(end + kLineEnd.size());
    }
    if (!text.empty()) {
        return "the text goes on after " + std::to_string(kLines) + " lines";
    }
    return std::nullopt;
}

}  // namespace velmorad::testing
