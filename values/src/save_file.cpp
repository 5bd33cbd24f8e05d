#include "save_file.h"

#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#define VELMORAD_POSIX_FILES 1
#endif

namespace velmorad::values::detail {
namespace {

namespace fs = std::filesystem;

std::string Describe(std::string_view failure, const fs::path& path, int error_number) {
    return std::string(failure) + " " + path.string() + ": " +
           std::generic_category().message(error_number);
}

#ifdef VELMORAD_POSIX_FILES

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit
constexpr int kMaxNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as for any new file
constexpr mode_t kPermissionBits = 07777;

// The file the name finally stands for: a symbolic link is followed, relative
// links against the link's own folder, so the link itself is never replaced.
std::optional<fs::path> FollowLinks(fs::path path, int& error_number) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                return path;  // not there yet: it is created
            }
            error_number = errno;
            return std::nullopt;
        }
        if (!S_ISLNK(info.st_mode)) {
            return path;
        }
        std::error_code error;
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            error_number = error.value();
            return std::nullopt;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    error_number = ELOOP;
    return std::nullopt;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes, flushes to disk and closes; on failure errno tells why.
bool WriteSyncClose(int fd, std::string_view bytes) {
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int write_error = errno;
    const bool closed = ::close(fd) == 0;
    if (!written) {
        errno = write_error;
    }
    return written && closed;
}

// A new file beside the target, closed and removed again unless it took the
// target's place.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& folder, const fs::path& target, mode_t mode) {
        std::minstd_rand random(static_cast<std::minstd_rand::result_type>(
            std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
        for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
            path_ = folder / (target.filename().string() + ".tmp" + std::to_string(random()));
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            creation_error_ = errno;
            if (fd_ >= 0 || creation_error_ != EEXIST) {
                break;
            }
        }
        created_ = fd_ >= 0;
    }
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (created_ && !renamed_) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    [[nodiscard]] bool created() const { return created_; }
    [[nodiscard]] int creationError() const { return creation_error_; }
    [[nodiscard]] const fs::path& path() const { return path_; }
    [[nodiscard]] int descriptor() const { return fd_; }

    // Writes the bytes, flushes them to disk and closes; errno tells why not.
    bool finish(std::string_view bytes) { return WriteSyncClose(std::exchange(fd_, -1), bytes); }

    bool replace(const fs::path& target) {
        renamed_ = ::rename(path_.c_str(), target.c_str()) == 0;
        return renamed_;
    }

private:
    fs::path path_;
    int fd_ = -1;
    int creation_error_ = 0;
    bool created_ = false;
    bool renamed_ = false;
};

// The only way left when the folder takes no new file; a failure part-way
// leaves the file damaged, which the safe way exists to avoid.
WriteResult OverwriteInPlace(const fs::path& target, std::string_view bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        return WriteResult::Failure(Describe("cannot open for writing", target, errno));
    }
    if (!WriteSyncClose(fd, bytes)) {
        return WriteResult::Failure(Describe("cannot write", target, errno));
    }
    return {};
}

// Makes the rename itself durable. The new content is already in place, so a
// failure here is not one of the write.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

WriteResult SaveFileOrFail(const fs::path& path, std::string_view bytes) {
    int link_error = 0;
    const std::optional<fs::path> target = FollowLinks(path, link_error);
    if (!target) {
        return WriteResult::Failure(Describe("cannot write", path, link_error));
    }
    const fs::path folder = target->has_parent_path() ? target->parent_path() : fs::path(".");

    struct stat existing {};
    const bool exists = ::stat(target->c_str(), &existing) == 0;
    const mode_t mode = exists ? existing.st_mode & kPermissionBits : kNewFileMode;

    TemporaryFile temporary(folder, *target, mode);
    if (!temporary.created()) {
        const int error_number = temporary.creationError();
        if (exists && (error_number == EACCES || error_number == EPERM)) {
            return OverwriteInPlace(*target, bytes);
        }
        return WriteResult::Failure(
            Describe("cannot create a temporary file beside", *target, error_number));
    }
    // The file was created with the mode narrowed by the umask; an existing
    // file's exact permissions are put back.
    if (exists && ::fchmod(temporary.descriptor(), mode) != 0) {
        return WriteResult::Failure(
            Describe("cannot set the permissions of", temporary.path(), errno));
    }
    if (!temporary.finish(bytes)) {
        return WriteResult::Failure(Describe("cannot write", temporary.path(), errno));
    }
    if (!temporary.replace(*target)) {
        return WriteResult::Failure(Describe("cannot replace", *target, errno));
    }
    SyncFolder(folder);
    return {};
}

#endif

}  // namespace

WriteResult SaveFile(const fs::path& path, std::string_view bytes) {
    // Every file operation reports through errno or an error code, so only an
    // allocation can throw.
    try {
        return SaveFileOrFail(path, bytes);
    } catch (const std::bad_alloc&) {
        return WriteResult::Failure("out of memory");  // short enough to need no allocation
    }
}

}  // namespace velmorad::values::detail
