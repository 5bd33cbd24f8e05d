#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform_files.h"
#include "velmorad/values/value_file.h"

namespace velmorad::values::detail {

// Replaces the content of the file name in the folder with bytes so that the file holds
// either its old or its complete new content, even after a crash or a full
// disk: the bytes go to a temporary file beside it, reach the disk, and only
// then take its place. Only a regular file is ever replaced (a device, pipe,
// socket or folder under the name is refused). Temporary files of earlier
// saves that were killed are removed. Links, a folder that takes no new file,
// the file's owner and mode are each system's own (platform_files.h). A
// failure names the file and gives its reason apart. Never throws.
[[nodiscard]] WriteResult SaveFile(const ValueFolder& folder, const std::filesystem::path& name,
                                   std::string_view bytes);

// The failure when memory runs out, made without allocating.
[[nodiscard]] WriteResult OutOfMemory();

// Why a file of this type cannot be the value file, in plain words for the
// user; empty for a regular file and for no file at all.
[[nodiscard]] std::string_view WhyNotARegularFile(std::filesystem::file_type type);

// A failed save: what failed and on which file (its full path), and the
// reason alone for the user.
[[nodiscard]] WriteResult SaveFailure(std::string_view failure, const std::filesystem::path& path,
                                      std::string reason, SaveTrouble trouble = SaveTrouble::Other);
[[nodiscard]] WriteResult SaveFailure(std::string_view failure, const std::filesystem::path& path,
                                      SystemError error);

// Temporary files are named <file>.tmp<pid>.<n>: the writer's process id
// tells one that a killed save left behind from one being written right now.
inline constexpr std::string_view kTemporaryInfix = ".tmp";

// The writer's process id in a temporary file's name (prefix: <file>.tmp);
// none for any other name.
[[nodiscard]] std::optional<std::int64_t> WriterOf(std::string_view name, std::string_view prefix);

}  // namespace velmorad::values::detail
