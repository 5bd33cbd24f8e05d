#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// MinGW has a unistd.h too, but not the calls this needs.
#if __has_include(<unistd.h>) && !defined(_WIN32)
#include <sys/stat.h>
#define VELMORAD_POSIX_FILES 1
#endif

namespace velmorad::values::detail {

// Why a file of this type cannot be the value file, in plain words for the
// user; empty for a regular file and for no file at all.
[[nodiscard]] std::string_view WhyNotARegularFile(std::filesystem::file_type type);

// The text of an error number, as strerror gives it.
[[nodiscard]] std::string ErrorText(int errorNumber);

#ifdef VELMORAD_POSIX_FILES
[[nodiscard]] std::filesystem::file_type FileType(mode_t mode);
#endif

}  // namespace velmorad::values::detail
