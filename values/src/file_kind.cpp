/*
 * Puts file types and error numbers into plain words and, on POSIX, turns a stat mode into the
 * file type that WhyNotARegularFile takes. The functions share no state, and a caller tells
 * acceptance from refusal by whether the returned reason is empty.
 */
#include "file_kind.h"

#include <system_error>

namespace velmorad::values::detail {

std::string_view WhyNotARegularFile(std::filesystem::file_type type) {
    using std::filesystem::file_type;
    switch (type) {
        case file_type::none:
        case file_type::not_found:
        case file_type::regular:
            // file_type::none, which std::filesystem gives for a failed lookup, also yields no
            // reason, so a caller has to check the lookup's error separately.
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

std::string ErrorText(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

#ifdef VELMORAD_POSIX_FILES
std::filesystem::file_type FileType(mode_t mode) {
    using std::filesystem::file_type;
    // The mask drops the permission bits: 0100644 becomes 0100000, which is S_IFREG.
    switch (mode & S_IFMT) {
        case S_IFREG:
            return file_type::regular;
        case S_IFDIR:
            return file_type::directory;
        case S_IFLNK:
            return file_type::symlink;
        case S_IFBLK:
            return file_type::block;
        case S_IFCHR:
            return file_type::character;
        case S_IFIFO:
            return file_type::fifo;
        case S_IFSOCK:
            return file_type::socket;
        default:
            return file_type::unknown;
    }
}
#endif

}  // namespace velmorad::values::detail
