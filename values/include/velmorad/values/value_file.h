#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "velmorad/values/value_table.h"
#include "velmorad/values/value_text.h"

namespace velmorad::values {

inline constexpr std::string_view kValueFileName = "velmorad.dat";

// What reading the value file at start found. An unreadable file must not be
// replaced at the end without the user's consent: it may hold entries that
// this run could not see.
struct ReadResult {
    enum class Outcome {
        Read,        // the file was read (it may have held no usable cell)
        Missing,     // there is no such file: the table stays empty
        Unreadable,  // it exists but could not be opened or read, or is not this format's text
    };
    Outcome outcome = Outcome::Missing;
    std::filesystem::path path;          // the value file's full path
    std::string reason;                  // why it could not be read; empty unless Unreadable
    std::vector<RejectedLine> rejected;  // Read: the lines that held no number
};

// Fills the cells from the value file in the folder as ReadValueText does,
// reading no more than its first 64 KiB. A missing or unreadable file leaves
// the table as it was. Unreadable is anything but a regular file under the
// name (it is never opened, so a pipe or device cannot block the start), any
// failure to open or read it but "no such file", and bytes that are plainly
// no such text (UTF-16, NUL bytes). Never throws.
ReadResult ReadValueFile(ValueTable& table, const std::filesystem::path& directory = ".");

// What writing the value file at the end did.
struct WriteResult {
    enum class Outcome {
        Written,  // the file holds the whole table
        Failed,   // it holds what it held before (or, overwritten in place, a complete table)
    };
    Outcome outcome = Outcome::Written;
    std::filesystem::path path;  // the value file's full path
    std::string reason;          // why the write failed, in plain words (strerror's text or
                                 // a refusal's); empty unless Failed
    std::string message;         // the failed step, its file and the reason: one line for
                                 // standard error; empty unless Failed
    explicit operator bool() const { return outcome == Outcome::Written; }
};

// Rewrites all 36 lines atomically: the previous file stays intact unless the
// new one is complete on disk (only a folder that takes no new file forces an
// overwrite in place, which never leaves less than a complete table). Only a
// regular file is replaced, and a link only followed where another user
// cannot have planted it; each refusal is a failure. Never throws.
[[nodiscard]] WriteResult WriteValueFile(const ValueTable& table,
                                         const std::filesystem::path& directory = ".");

// A path as UTF-8 text with the system's own separators, for what the user
// reads (Windows' narrow strings cannot hold every name).
[[nodiscard]] std::string PathText(const std::filesystem::path& path);

}  // namespace velmorad::values
