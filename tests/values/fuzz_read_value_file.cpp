// Reads arbitrary bytes as a value file, writes the table and reads the text
// again: the text must be 36 CR LF lines of numbers without blanks, and the
// second reading must give the same table bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fixtures.h"
#include "velmorad/values/value_text.h"

namespace {

using velmorad::values::ValueTable;

bool IsThirtySixLines(std::string_view text) {
    constexpr std::string_view kLineEnd = "\r\n";
    for (int line = 0; line < velmorad::values::kConfigurations * velmorad::values::kFields;
         ++line) {
        const std::size_t end = text.find(kLineEnd);
        if (end == std::string_view::npos ||
            text.substr(0, end).find_first_of(" \t\r\n") != std::string_view::npos) {
            return false;
        }
        text.remove_prefix(end + kLineEnd.size());
    }
    return text.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ValueTable first;
    velmorad::values::ReadValueText(first,
                                    std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text = velmorad::values::ValueFileText(first);
    if (!IsThirtySixLines(text)) {
        std::abort();
    }
    ValueTable second;
    velmorad::values::ReadValueText(second, text);
    if (!velmorad::values::testing::SameBits(first, second)) {
        std::abort();
    }
    return 0;
}
