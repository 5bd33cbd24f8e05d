#pragma once

#include <filesystem>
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

// A failed save: what failed and on which file, and the reason alone for the
// user.
[[nodiscard]] WriteResult SaveFailure(std::string_view failure, const std::filesystem::path& path,
                                      std::string reason);

}  // namespace velmorad::values::detail
