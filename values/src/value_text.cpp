#include "velmorad/values/value_text.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "velmorad/values/number_text.h"

namespace velmorad::values {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBlanks = " \t";
// What an editor saving "UTF-8" may put before the first line.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A line's number, when the line is one number and nothing else: an optional
// sign, digits with an optional point, an optional exponent. A leading '+' is
// accepted because a hand-edited "+5" plainly means 5; "inf", "nan", numbers
// outside the double's range ("1e999", "1e-400") and anything after the number
// make the line no number.
std::optional<double> LineNumber(std::string_view line) {
    std::string_view text = TrimBlanks(line);
    const std::size_t sign = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
    if (text.size() <= sign || !(IsDigit(text[sign]) || text[sign] == '.')) {
        return std::nullopt;
    }
    if (text.front() == '+') {
        text.remove_prefix(1);  // from_chars takes a minus only
    }
    double number = 0.0;
    const std::from_chars_result result =
        std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::string ValueFileText(const ValueTable& table) {
    std::string text;
    for (int configuration = 1; configuration <= calc::kConfigurationCount; ++configuration) {
        for (int field = 1; field <= kCellsPerRow; ++field) {
            if (const ValueTable::Cell cell = table.cell(configuration, field)) {
                text += ShortestText(*cell);
            }
            text += kLineEnd;
        }
    }
    return text;
}

std::vector<RejectedLine> ReadValueText(ValueTable& table, std::string_view text) {
    std::vector<RejectedLine> rejected;
    if (text.starts_with(kUtf8ByteOrderMark)) {
        text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    for (int lineIndex = 0; lineIndex < kTableCellCount && !text.empty(); ++lineIndex) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos) {
            text = {};
        } else {
            // CR LF is one line end, not a lone CR followed by an empty line.
            text.remove_prefix(text.compare(end, kLineEnd.size(), kLineEnd) == 0
                                   ? end + kLineEnd.size()
                                   : end + 1);
        }
        const std::optional<double> number = LineNumber(line);
        if (!number && !TrimBlanks(line).empty()) {
            rejected.push_back({lineIndex + 1, std::string(line)});
        }
        table.setCell(lineIndex / kCellsPerRow + 1, lineIndex % kCellsPerRow + 1, number);
    }
    return rejected;
}

}  // namespace velmorad::values
