// Properties of ReadNumber on arbitrary texts, and an exact comparison with
// the C library's strtod on texts made only of number characters and blanks.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/bits.h"
#include "velmorad/calc/read_number.h"

namespace {

using velmorad::calc::ReadNumber;
using velmorad::testing::Require;
using velmorad::testing::SameBits;

// strtod reads the same grammar once no letter but E can occur and the
// ignored characters are gone (it would also take hexadecimal, "inf" and
// "nan", and skip other white space, none of which can appear here).
void CompareWithStrtod(std::string_view bytes) {
    static constexpr std::string_view kAlphabet = "0123456789+-.eE \t\n";
    std::string text;
    std::string kept;
    for (const char byte : bytes) {
        const char c = kAlphabet[static_cast<unsigned char>(byte) % kAlphabet.size()];
        text.push_back(c);
        if (c != ' ' && c != '\t' && c != '\n') {
            kept.push_back(c);
        }
    }
    Require(SameBits(std::strtod(kept.c_str(), nullptr), ReadNumber(text)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = ReadNumber(text);
    Require(!std::isnan(value));

    // 'x' can never continue a number, so appending it changes nothing.
    Require(SameBits(value, ReadNumber(std::string(text) + "x")));

    // A blank anywhere is ignored.
    if (size > 0) {
        std::string spaced(text);
        spaced.insert(data[0] % (size + 1), 1, ' ');
        Require(SameBits(value, ReadNumber(spaced)));
    }

    CompareWithStrtod(text);
    return 0;
}
