#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "velmorad/values/value_table.h"

namespace velmorad::values {

inline constexpr std::string_view kValueFileName = "velmorad.dat";

// Fills the cells from the value file in the folder as ReadValueText does,
// reading no more than its first 64 KiB. A missing or unreadable file leaves
// the table as it was. Never throws.
void ReadValueFile(ValueTable& table, const std::filesystem::path& directory = ".");

struct WriteResult {
    bool ok = true;
    std::string message;  // why the write failed; empty on success
    explicit operator bool() const { return ok; }
};

// Rewrites all 36 lines atomically: the previous file stays intact unless the
// new one is complete on disk (only a folder that takes no new file forces an
// overwrite in place). Never throws.
[[nodiscard]] WriteResult WriteValueFile(const ValueTable& table,
                                         const std::filesystem::path& directory = ".");

}  // namespace velmorad::values
