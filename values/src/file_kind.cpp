#include "file_kind.h"

#include <system_error>

namespace velmorad::values::detail {

std::string_view WhyNotARegularFile(std::filesystem::file_type type) {
    using std::filesystem::file_type;
    switch (type) {
        case file_type::none:
        case file_type::not_found:
        case file_type::regular:
            return {};
        case file_type::directory:
            return "it is a folder, not a regular file";
        case file_type::block:
        case file_type::character:
            return "it is a device, not a regular file";
        case file_type::fifo:
            return "it is a named pipe, not a regular file";
        case file_type::socket:
            return "it is a socket, not a regular file";
        case file_type::symlink:
        case file_type::unknown:
        default:
            return "it is not a regular file";
    }
}

std::string ErrorText(int error_number) {
    return std::generic_category().message(error_number);
}

#ifdef VELMORAD_POSIX_FILES
std::filesystem::file_type FileType(mode_t mode) {
    using std::filesystem::file_type;
    if (S_ISREG(mode)) {
        return file_type::regular;
    }
    if (S_ISDIR(mode)) {
        return file_type::directory;
    }
    if (S_ISLNK(mode)) {
        return file_type::symlink;
    }
    if (S_ISBLK(mode)) {
        return file_type::block;
    }
    if (S_ISCHR(mode)) {
        return file_type::character;
    }
    if (S_ISFIFO(mode)) {
        return file_type::fifo;
    }
    if (S_ISSOCK(mode)) {
        return file_type::socket;
    }
    return file_type::unknown;
}
#endif

}  // namespace velmorad::values::detail
