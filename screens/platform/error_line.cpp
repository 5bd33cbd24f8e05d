#include "platform/error_line.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace velmorad::screens {
namespace {

constexpr std::uint8_t kDelete = 0x7F;

// The length of the well-formed UTF-8 sequence of a non-ASCII character at
// the start of text, or 0 where it is none (a stray continuation byte, an
// overlong form, a surrogate, a code point beyond U+10FFFF, a cut sequence).
std::size_t Utf8Length(std::string_view text) {
    const auto byte = [&text](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t low = 0x80;  // the range of the second byte, narrower after some leads
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(k) < 0x80 || byte(k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

void AppendEscape(std::string& line, std::uint8_t byte) {
    switch (byte) {
        case '\n':
            line += "\\n";
            return;
        case '\r':
            line += "\\r";
            return;
        case '\t':
            line += "\\t";
            return;
        default:
            break;
    }
    constexpr std::array<char, 16> kHexDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                 '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    line += "\\x";
    line += kHexDigits[byte >> 4];
    line += kHexDigits[byte & 0x0F];
}

}  // namespace

std::string EscapedLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<std::uint8_t>(text.front());
        std::size_t taken = 1;
        if (byte >= 0x80) {
            taken = Utf8Length(text);
            // U+0080 to U+009F are control characters too (U+009B starts a
            // terminal's command as ESC [ does).
            const bool control =
                taken == 2 && byte == 0xC2 && static_cast<std::uint8_t>(text[1]) < 0xA0;
            if (taken == 0 || control) {
                taken = taken == 0 ? 1 : taken;
                for (const char part : text.substr(0, taken)) {
                    AppendEscape(line, static_cast<std::uint8_t>(part));
                }
            } else {
                line += text.substr(0, taken);
            }
        } else if (byte < 0x20 || byte == kDelete) {
            AppendEscape(line, byte);
        } else {
            line += static_cast<char>(byte);
        }
        text.remove_prefix(taken);
    }
    return line;
}

void TellOnStandardError(std::string_view message) {
    // One write for the whole line, so that lines of other threads cannot
    // come between its parts.
    const std::string line = "velmorad: " + EscapedLine(message) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace velmorad::screens
