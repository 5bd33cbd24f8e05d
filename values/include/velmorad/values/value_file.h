#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "velmorad/values/value_table.h"

namespace velmorad::values {

inline constexpr std::string_view kValueFileName = "velmorad.dat";

// Fills the cells the value file provides; a missing or unreadable file,
// a short file or a line that is not one number leaves cells empty.
void ReadValueFile(ValueTable& table, const std::filesystem::path& directory = ".");

struct WriteResult {
    bool ok = true;
    std::string message;  // why the write failed; empty on success
    explicit operator bool() const { return ok; }
};

// Rewrites all 36 lines atomically: the previous file stays intact unless the
// new one is complete on disk. Never throws.
[[nodiscard]] WriteResult WriteValueFile(const ValueTable& table,
                                         const std::filesystem::path& directory = ".");

}  // namespace velmorad::values
