// Saving with POSIX calls: a temporary file beside the target, synced and
// renamed over it, links followed only where no other user can plant them.
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "file_kind.h"
#include "save_file.h"

namespace velmorad::values::detail {
namespace {

namespace fs = std::filesystem;

WriteResult Fail(std::string_view failure, const fs::path& path, std::string reason) {
    return SaveFailure(failure, path, std::move(reason));
}

WriteResult Fail(std::string_view failure, const fs::path& path, int errorNumber) {
    return SaveFailure(failure, path, ErrorText(errorNumber));
}

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit
constexpr int kMaxNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as for any new file
constexpr mode_t kPermissionBits = 07777;

// What the name finally stands for: a regular file, or nothing yet.
struct Target {
    fs::path path;
    std::optional<struct stat> existing;
};

// The kernel's rule for links in shared folders (fs.protected_symlinks),
// applied whether or not the kernel enforces it: in a sticky folder that
// everyone may write, such as /tmp, a link is followed only when it belongs
// to the running user or to the folder's owner, so that no other user can aim
// the save at a file of their choosing.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The file the name stands for: a symbolic link is followed, relative links
// against the link's own folder, so the link itself is never replaced. Only a
// regular file or a name not yet taken is a target; anything else fills
// failure.
std::optional<Target> FollowLinks(fs::path path, WriteResult& failure) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                return Target{path, std::nullopt};
            }
            failure = Fail("cannot look up", path, errno);
            return std::nullopt;
        }
        if (!S_ISLNK(info.st_mode)) {
            if (const std::string_view kind = WhyNotARegularFile(FileType(info.st_mode));
                !kind.empty()) {
                failure = Fail("refusing to replace", path, std::string(kind));
                return std::nullopt;
            }
            return Target{path, info};
        }
        struct stat folder {};
        if (::stat(FolderOf(path).c_str(), &folder) != 0) {
            failure = Fail("cannot look up", FolderOf(path), errno);
            return std::nullopt;
        }
        if (!MayFollow(info, folder)) {
            failure = Fail("refusing to follow", path,
                           "it is a link that another user made in a shared folder");
            return std::nullopt;
        }
        std::error_code error;
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            failure = Fail("cannot read the link", path, error.value());
            return std::nullopt;
        }
        path = link.is_absolute() ? link : FolderOf(path) / link;
    }
    failure = Fail("cannot follow", path, ELOOP);
    return std::nullopt;
}

// Writes all bytes from offset onwards; on failure errno tells why.
bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

// Writes, flushes to disk and closes; on failure errno tells why.
bool WriteSyncClose(int fd, std::string_view bytes) {
    const bool written = WriteAllAt(fd, bytes, 0) && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written) {
        errno = writeError;
    }
    return written && closed;
}

// Removes the temporary files of saves whose process no longer runs: a save
// that fails removes its own, so these are what a kill part-way left.
void RemoveLeftovers(const fs::path& folder, const std::string& prefix) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const auto writer = WriterOf<pid_t>(entry->path().filename().string(), prefix);
        if (writer && ::kill(*writer, 0) != 0 && errno == ESRCH) {
            ::unlink(entry->path().c_str());
        }
    }
}

// A new file beside the target, closed and removed again unless it took the
// target's place.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& folder, const std::string& prefix, mode_t mode) {
        const std::string stem = prefix + std::to_string(::getpid()) + ".";
        for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
            path_ = folder / (stem + std::to_string(attempt));
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            creationError_ = errno;
            if (fd_ >= 0 || creationError_ != EEXIST) {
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
    [[nodiscard]] int creationError() const { return creationError_; }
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
    int creationError_ = 0;
    bool created_ = false;
    bool renamed_ = false;
};

// Overwrites the open file so that a write that fails for want of space
// leaves it exactly as it was, and it is never shorter than a complete table.
// The part of the new text beyond the old end goes first: a full disk, a
// quota or a size limit shows there, before a byte of the old text is
// touched, and the old length is put back. (Reserving the space instead, with
// posix_fallocate, grows the file by NUL bytes where the file system cannot
// reserve and the emulation fails part-way.) Then the start goes over the old
// text, reaches the disk, and only then is the old tail cut off. A kill
// between the two writes leaves the old text followed by part of the new,
// past the old lines; a kill inside the second can leave the new text's start
// over the old file.
WriteResult OverwriteOpenFile(int fd, const fs::path& target, std::string_view bytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return Fail("cannot look up", target, errno);
    }
    // The name may have been swapped since it was looked up.
    if (const std::string_view kind = WhyNotARegularFile(FileType(info.st_mode)); !kind.empty()) {
        return Fail("refusing to overwrite", target, std::string(kind));
    }
    const off_t oldLength = info.st_size;
    const auto length = static_cast<off_t>(bytes.size());
    if (oldLength < length) {
        const std::string_view tail = bytes.substr(static_cast<std::size_t>(oldLength));
        if (!WriteAllAt(fd, tail, oldLength) || ::fsync(fd) != 0) {
            const int error = errno;
            [[maybe_unused]] const int ignored = ::ftruncate(fd, oldLength);
            return Fail("cannot make room in", target, error);
        }
        bytes = bytes.substr(0, static_cast<std::size_t>(oldLength));
    }
    if (!WriteAllAt(fd, bytes, 0) || ::fsync(fd) != 0 || ::ftruncate(fd, length) != 0 ||
        ::fsync(fd) != 0) {
        return Fail("cannot write", target, errno);
    }
    return {};
}

// The only way left when the folder takes no new file. The file is opened
// without truncation and without blocking, so that nothing but a regular file
// is ever changed.
WriteResult OverwriteInPlace(const fs::path& target, std::string_view bytes) {
    const int fd =
        ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return Fail("cannot open for writing", target, errno);
    }
    WriteResult result = OverwriteOpenFile(fd, target, bytes);
    if (::close(fd) != 0 && result) {
        result = Fail("cannot write", target, errno);
    }
    return result;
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

// Root rewriting another user's file leaves it theirs. Best effort: where the
// owner cannot be kept, the new file is the writer's, as any new file is.
void KeepOwner(int fd, const struct stat& existing) {
    [[maybe_unused]] const int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
}

}  // namespace

WriteResult SaveWithSystemCalls(const fs::path& path, std::string_view bytes) {
    WriteResult refusal;
    const std::optional<Target> target = FollowLinks(path, refusal);
    if (!target) {
        return refusal;
    }
    const fs::path folder = FolderOf(target->path);
    const std::string prefix = target->path.filename().string() + std::string(kTemporaryInfix);
    RemoveLeftovers(folder, prefix);

    const std::optional<struct stat>& existing = target->existing;
    // The owner may always read back what was saved: keeping a mode that
    // denies it (0000) would leave the file as unreadable as it was.
    const mode_t mode = existing ? (existing->st_mode & kPermissionBits) | S_IRUSR : kNewFileMode;
    TemporaryFile temporary(folder, prefix, mode);
    if (!temporary.created()) {
        const int errorNumber = temporary.creationError();
        if (existing && (errorNumber == EACCES || errorNumber == EPERM)) {
            return OverwriteInPlace(target->path, bytes);
        }
        return Fail("cannot create a temporary file beside", target->path, errorNumber);
    }
    if (existing) {
        // Owner first: a change of owner clears the set-id bits put back next.
        KeepOwner(temporary.descriptor(), *existing);
        // The file was created with the mode narrowed by the umask; an
        // existing file's exact permissions are put back.
        if (::fchmod(temporary.descriptor(), mode) != 0) {
            return Fail("cannot set the permissions of", temporary.path(), errno);
        }
    }
    if (!temporary.finish(bytes)) {
        return Fail("cannot write", temporary.path(), errno);
    }
    if (!temporary.replace(target->path)) {
        return Fail("cannot replace", target->path, errno);
    }
    SyncFolder(folder);
    return {};
}

}  // namespace velmorad::values::detail
