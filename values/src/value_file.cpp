#include "velmorad/values/value_file.h"

#include <fstream>
#include <new>
#include <system_error>

#include "save_file.h"
#include "velmorad/values/value_text.h"

namespace velmorad::values {
namespace {

// Far more than 36 lines of numbers need, even with blanks around them; a
// huge file is never read whole.
constexpr std::size_t kMaxReadBytes = 64 * 1024;

}  // namespace

ReadResult ReadValueFile(ValueTable& table, const std::filesystem::path& directory) {
    ReadResult result;
    try {
        const std::filesystem::path file = directory / kValueFileName;
        std::error_code error;
        result.path = std::filesystem::absolute(file, error);
        // A directory, device or pipe of that name is no value file (and a
        // pipe or device could block or never end).
        if (!std::filesystem::is_regular_file(file, error)) {
            return result;
        }
        std::ifstream in(file, std::ios::binary);
        std::string text(kMaxReadBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        if (in.bad()) {
            return result;  // a read error part-way: no part of the file counts
        }
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxReadBytes) {
            // The line cut by the bound is incomplete: only whole lines count.
            text.resize(kMaxReadBytes);
            text.resize(text.rfind('\n') + 1);  // npos + 1 == 0: no whole line
        }
        ReadValueText(table, text);
        result.outcome = ReadResult::Outcome::Read;
    } catch (const std::bad_alloc&) {
        // Reading ignores every failure; the table is only filled at the end.
    }
    return result;
}

WriteResult WriteValueFile(const ValueTable& table, const std::filesystem::path& directory) {
    try {
        const std::filesystem::path file = directory / kValueFileName;
        WriteResult result = detail::SaveFile(file, ValueFileText(table));
        std::error_code error;
        result.path = std::filesystem::absolute(file, error);
        if (!result) {
            result.reason = result.message;
        }
        return result;
    } catch (const std::bad_alloc&) {
        return WriteResult::Failure("out of memory");  // short enough to need no allocation
    }
}

}  // namespace velmorad::values
