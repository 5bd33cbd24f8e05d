// Reads arbitrary bytes as a value file, writes the table and reads the text
// again: the text must be 36 CR LF lines, each empty or one number without
// blanks, and the second reading must give the same table bit for bit. The
// written text also reads the same with a UTF-8 byte-order mark before it and
// with its CR LF line ends replaced by lone CR or by LF; so do the arbitrary
// bytes with a byte-order mark before them, unless they begin with one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/value_file_shape.h"
#include "fixtures.h"
#include "velmorad/values/value_text.h"

namespace {

using velmorad::values::ValueTable;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string WithLineEnds(std::string_view text, std::string_view lineEnd) {
    std::string changed;
    for (std::size_t end = text.find(kLineEnd); end != std::string_view::npos;
         end = text.find(kLineEnd)) {
        changed.append(text.substr(0, end)).append(lineEnd);
        text.remove_prefix(end + kLineEnd.size());
    }
    return changed.append(text);
}

std::string WithByteOrderMark(std::string_view text) {
    return std::string(kByteOrderMark).append(text);
}

// Aborts unless the text reads into the same table as expected.
void ExpectReadsAs(std::string_view text, const ValueTable& expected) {
    ValueTable read;
    velmorad::values::ReadValueText(read, text);
    velmorad::testing::Require(velmorad::values::testing::SameBits(read, expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ValueTable first;
    velmorad::values::ReadValueText(first, input);
    const std::string text = velmorad::values::ValueFileText(first);
    velmorad::testing::Require(!velmorad::testing::ValueFileShapeProblem(text));
    ExpectReadsAs(text, first);
    ExpectReadsAs(WithByteOrderMark(text), first);
    ExpectReadsAs(WithLineEnds(text, "\r"), first);
    ExpectReadsAs(WithLineEnds(text, "\n"), first);
    if (!input.starts_with(kByteOrderMark)) {
        ExpectReadsAs(WithByteOrderMark(input), first);
    }
    return 0;
}
