#pragma once

#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "velmorad/values/value_file.h"

namespace velmorad::values::detail {

// Replaces the content of the file at path with bytes so that the file holds
// either its old or its complete new content, even after a crash or a full
// disk: the bytes go to a temporary file beside it, reach the disk, and only
// then take its place. A symbolic link keeps pointing to its target, which
// gets the new content, unless another user planted it in a shared sticky
// folder; only a regular file is ever replaced (a device, pipe, socket or
// folder under the name is refused). The file keeps its permissions and, where
// the writer may keep it, its owner. Where no file can be created beside it (a
// folder without write permission), the file is overwritten in place, never
// leaving it shorter than the new content. Temporary files of earlier saves
// that were killed are removed. A failure names the file and gives its reason
// apart. On Windows the same promises are kept with Win32 calls, where a
// folder that takes no new file fails the save and links are not followed.
// Never throws.
[[nodiscard]] WriteResult SaveFile(const std::filesystem::path& path, std::string_view bytes);

// The failure when memory runs out, made without allocating.
[[nodiscard]] WriteResult OutOfMemory();

// What SaveFile does, with each system's own calls (save_file_posix.cpp,
// save_file_windows.cpp); throws only std::bad_alloc.
[[nodiscard]] WriteResult SaveWithSystemCalls(const std::filesystem::path& path,
                                              std::string_view bytes);

// Temporary files are named <file>.tmp<pid>.<n>: the writer's process id
// tells one that a killed save left behind from one being written right now.
inline constexpr std::string_view kTemporaryInfix = ".tmp";

// The writer's process id in a temporary file's name (prefix: <file>.tmp);
// none for any other name.
template <typename ProcessId>
[[nodiscard]] std::optional<ProcessId> WriterOf(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    ProcessId pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    const std::string_view rest = name.substr(static_cast<std::size_t>(end - name.data()));
    if (error != std::errc{} || pid <= 0 || rest.size() < 2 || rest.front() != '.' ||
        rest.find_first_not_of("0123456789", 1) != std::string_view::npos) {
        return std::nullopt;
    }
    return pid;
}

// A failed save: what failed and on which file, and the reason alone for the
// user.
[[nodiscard]] WriteResult SaveFailure(std::string_view failure, const std::filesystem::path& path,
                                      std::string reason);

}  // namespace velmorad::values::detail
