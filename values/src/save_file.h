#pragma once

#include <filesystem>
#include <string_view>

#include "velmorad/values/value_file.h"

namespace velmorad::values::detail {

// Replaces the content of the file at path with bytes so that the file holds
// either its old or its complete new content, even after a crash or a full
// disk: the bytes go to a temporary file beside it, reach the disk, and only
// then take its place. A symbolic link keeps pointing to its target, which
// gets the new content; the file keeps its permissions. Where no file can be
// created beside it (a directory without write permission), the file is
// overwritten in place. Never throws.
[[nodiscard]] WriteResult SaveFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace velmorad::values::detail
