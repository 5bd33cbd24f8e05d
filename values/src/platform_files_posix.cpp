// The POSIX layer: descriptors, names relative to the folder's descriptor,
// stat, links followed where no other user can plant them, fsync, rename, an
// overwrite in place and a lock on the folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>
#include <vector>

#include "platform_files.h"
#include "save_file.h"

namespace velmorad::values::detail {
namespace {

namespace fs = std::filesystem;

// As the kernel's own limit: a loop of links fails the save instead of
// hanging the end of the run.
constexpr int kMaxLinkHops = 40;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as for any new file
constexpr mode_t kPermissionBits = 07777;

SystemError LastError() {
    return {errno, std::generic_category()};
}

int Descriptor(const OpenFile& file) {
    return static_cast<int>(file.handle());
}

// The folder is held without being opened for reading: one the user may
// enter but not list is saved to as before.
#ifdef O_PATH
constexpr int kHeldFolder = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kHeldFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// A name as the *at calls take it: relative to the folder held, or, where no
// folder could be held, to the working directory through the given path.
struct At {
    int folder;
    fs::path name;
};

At In(const ValueFolder& folder, const fs::path& name) {
    if (folder.handle() >= 0) {
        return {static_cast<int>(folder.handle()), name};
    }
    return {AT_FDCWD, name.is_absolute() ? name : folder.given() / name};
}

// The folder as an open descriptor of its own, for listing, syncing and
// locking it.
int OpenFolder(const ValueFolder& folder, const fs::path& subfolder) {
    const At at = In(folder, subfolder);
    return ::openat(at.folder, at.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

fs::file_type FileType(mode_t mode) {
    using fs::file_type;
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

// The kernel's rule for links in shared folders (fs.protected_symlinks),
// applied whether or not the kernel enforces it: in a sticky folder that
// everyone may write, such as /tmp, a link is followed only when it belongs
// to the running user or to the folder's owner, so that no other user can aim
// the save at a file of their choosing.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The mode of a new file. The owner may always read back what was saved:
// keeping a mode that denies it (0000) would leave the file as unreadable as
// it was.
mode_t ModeFor(const std::optional<Keeping>& existing) {
    return existing ? (static_cast<mode_t>(existing->mode) & kPermissionBits) | S_IRUSR
                    : kNewFileMode;
}

// Writes all bytes from offset onwards; on failure errno tells why.
bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            // A signal (the SIGTERM of a logout) must not fail the save it asks for.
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
    // target: the full path, for the messages
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return SaveFailure("cannot look up", target, LastError());
    }
    // The name may have been swapped since it was looked up.
    if (const std::string_view kind = WhyNotARegularFile(FileType(info.st_mode)); !kind.empty()) {
        return SaveFailure("refusing to overwrite", target, std::string(kind));
    }
    const off_t oldLength = info.st_size;
    const auto length = static_cast<off_t>(bytes.size());
    if (oldLength < length) {
        const std::string_view tail = bytes.substr(static_cast<std::size_t>(oldLength));
        if (!WriteAllAt(fd, tail, oldLength) || ::fsync(fd) != 0) {
            const SystemError error = LastError();
            [[maybe_unused]] const int ignored = ::ftruncate(fd, oldLength);
            return SaveFailure("cannot make room in", target, error);
        }
        bytes = bytes.substr(0, static_cast<std::size_t>(oldLength));
    }
    if (!WriteAllAt(fd, bytes, 0) || ::fsync(fd) != 0 || ::ftruncate(fd, length) != 0 ||
        ::fsync(fd) != 0) {
        return SaveFailure("cannot write", target, LastError());
    }
    return {};
}

// The only way left when the folder takes no new file, or will not let one
// take the place of this one. The file is opened without truncation and
// without blocking, so that nothing but a regular file is ever changed.
WriteResult OverwriteInPlace(const ValueFolder& folder, const fs::path& target,
                             std::string_view bytes) {
    const fs::path shown = folder.shown(target);
    const At at = In(folder, target);
    const int fd = ::openat(at.folder, at.name.c_str(),
                            O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return SaveFailure("cannot open for writing", shown, LastError());
    }
    WriteResult result = OverwriteOpenFile(fd, shown, bytes);
    if (::close(fd) != 0 && result) {
        result = SaveFailure("cannot write", shown, LastError());
    }
    return result;
}

// Makes the rename itself durable. The new content is already in place, so a
// failure here is not one of the write.
void SyncFolder(const ValueFolder& folder, const fs::path& subfolder) {
    const int fd = OpenFolder(folder, subfolder);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The link's text, however long.
bool ReadLink(const At& at, fs::path& link) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(at.folder, at.name.c_str(), text.data(), text.size());
        if (length < 0) {
            return false;
        }
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            link = text;
            return true;
        }
        text.resize(text.size() * 2);
    }
}

// A file readable but not writable to this user is one its owner made
// read-only (chmod a-w), meaning it to stay as it is: it is not replaced,
// as Windows refuses to replace a read-only file. One that may not even be
// read is replaced once the user has agreed, as an unreadable file.
bool MadeReadOnly(const At& at) {
    return ::faccessat(at.folder, at.name.c_str(), R_OK, AT_EACCESS) == 0 &&
           ::faccessat(at.folder, at.name.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

}  // namespace

std::string ErrorText(SystemError error) {
    return std::generic_category().message(error.value());
}

bool NoSuchFile(SystemError error) {
    return error.value() == ENOENT;
}

bool NameTaken(SystemError error) {
    return error.value() == EEXIST;
}

SaveTrouble TroubleOf(SystemError error) {
    switch (error.value()) {
        case ENOENT:    // the folder was deleted
        case ENOTDIR:   // and something else put in its place
        case ENOTCONN:  // a FUSE mount whose server ended (an exFAT stick pulled)
        case ESTALE:    // a network share whose folder went
        case ENODEV:
        case ENXIO:
            return SaveTrouble::FolderGone;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return SaveTrouble::NoRoom;
        case EACCES:
        case EPERM:
        case EROFS:
            return SaveTrouble::NotPermitted;
        default:
            return SaveTrouble::Other;
    }
}

SystemError OpenFile::close() {
    if (!isOpen()) {
        return {};
    }
    const int fd = Descriptor(*this);
    handle_ = kNone;
    return ::close(fd) == 0 ? SystemError() : LastError();
}

// --- Reading -----------------------------------------------------------------

fs::file_type LookUp(const ValueFolder& folder, const fs::path& file, SystemError& error) {
    const At at = In(folder, file);
    struct stat info {};
    if (::fstatat(at.folder, at.name.c_str(), &info, 0) != 0) {
        error = LastError();
        return fs::file_type::none;
    }
    return FileType(info.st_mode);
}

SystemError OpenForReading(const ValueFolder& folder, const fs::path& file, OpenFile& opened) {
    const At at = In(folder, file);
    const int fd =
        ::openat(at.folder, at.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return LastError();
    }
    opened = OpenFile(fd);
    return {};
}

fs::file_type TypeOf(const OpenFile& file, SystemError& error) {
    struct stat info {};
    if (::fstat(Descriptor(file), &info) != 0) {
        error = LastError();
        return fs::file_type::none;
    }
    return FileType(info.st_mode);
}

SystemError ReadUpTo(const OpenFile& file, std::string& bytes) {
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t got = ::read(Descriptor(file), bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return LastError();
        }
        if (got == 0) {
            break;
        }
        size += static_cast<std::size_t>(got);
    }
    bytes.resize(size);
    return {};
}

// --- Saving ------------------------------------------------------------------

// A symbolic link is followed, relative links against the link's own folder,
// so the link itself is never replaced.
std::optional<Target> FindTarget(const ValueFolder& folder, const fs::path& name,
                                 WriteResult& failure) {
    fs::path path = name;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const At at = In(folder, path);
        struct stat info {};
        if (::fstatat(at.folder, at.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                return Target{path, fs::file_type::not_found, std::nullopt};
            }
            failure = SaveFailure("cannot look up", folder.shown(path), LastError());
            return std::nullopt;
        }
        if (!S_ISLNK(info.st_mode)) {
            const fs::file_type type = FileType(info.st_mode);
            std::optional<Keeping> existing;
            if (type == fs::file_type::regular) {
                if (MadeReadOnly(at)) {
                    failure = SaveFailure("refusing to replace", folder.shown(path),
                                          "the file is read-only", SaveTrouble::ReadOnlyFile);
                    return std::nullopt;
                }
                existing = Keeping{info.st_uid, info.st_gid, info.st_mode};
            }
            return Target{path, type, existing};
        }
        const At linkFolder = In(folder, FolderOf(path));
        struct stat shared {};
        if (::fstatat(linkFolder.folder, linkFolder.name.c_str(), &shared, 0) != 0) {
            failure = SaveFailure("cannot look up", folder.shown(FolderOf(path)), LastError());
            return std::nullopt;
        }
        if (!MayFollow(info, shared)) {
            failure = SaveFailure("refusing to follow", folder.shown(path),
                                  "it is a link that another user made in a shared folder");
            return std::nullopt;
        }
        fs::path link;
        if (!ReadLink(at, link)) {
            failure = SaveFailure("cannot read the link", folder.shown(path), LastError());
            return std::nullopt;
        }
        path = link.is_absolute() ? link : FolderOf(path) / link;
    }
    failure = SaveFailure("cannot follow", folder.shown(path),
                          SystemError(ELOOP, std::generic_category()));
    return std::nullopt;
}

SystemError CreateNew(const ValueFolder& folder, const fs::path& path,
                      const std::optional<Keeping>& existing, OpenFile& created) {
    const At at = In(folder, path);
    const int fd = ::openat(at.folder, at.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            ModeFor(existing));
    if (fd < 0) {
        return LastError();
    }
    created = OpenFile(fd);
    return {};
}

// A folder without write permission may still hold a file that may be
// written (a shared folder); a shared sticky folder such as /tmp refuses to
// let a new file take the place of another user's, which may be writable.
std::optional<WriteResult> SaveInPlace(const ValueFolder& folder, const Target& target,
                                       SystemError refusal, std::string_view bytes) {
    const int error = refusal.value();
    if (!target.existing || (error != EACCES && error != EPERM)) {
        return std::nullopt;
    }
    return OverwriteInPlace(folder, target.path, bytes);
}

SystemError KeepOwnerAndMode(const OpenFile& file, const Keeping& existing) {
    // Owner first: a change of owner clears the set-id bits put back next.
    // Best effort: where the owner cannot be kept, the new file is the
    // writer's, as any new file is.
    [[maybe_unused]] const int ignored = ::fchown(Descriptor(file), existing.owner, existing.group);
    // The file was created with the mode narrowed by the umask; an existing
    // file's exact permissions are put back.
    return ::fchmod(Descriptor(file), ModeFor(existing)) == 0 ? SystemError() : LastError();
}

SystemError WriteFlushClose(OpenFile& file, std::string_view bytes) {
    const bool written = WriteAllAt(Descriptor(file), bytes, 0) && ::fsync(Descriptor(file)) == 0;
    const SystemError writeError = LastError();
    const SystemError closeError = file.close();
    return written ? closeError : writeError;
}

SystemError Replace(const ValueFolder& folder, const fs::path& from, const fs::path& to) {
    const At source = In(folder, from);
    const At target = In(folder, to);
    if (::renameat(source.folder, source.name.c_str(), target.folder, target.name.c_str()) != 0) {
        return LastError();
    }
    SyncFolder(folder, FolderOf(to));
    return {};
}

void RemoveFile(const ValueFolder& folder, const fs::path& file) {
    const At at = In(folder, file);
    ::unlinkat(at.folder, at.name.c_str(), 0);
}

std::vector<std::string> NamesIn(const ValueFolder& folder, const fs::path& subfolder) {
    std::vector<std::string> names;
    const int fd = OpenFolder(folder, subfolder);
    DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!listing) {
        if (fd >= 0) {
            ::close(fd);
        }
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    return names;
}

std::int64_t CurrentProcessId() {
    return ::getpid();
}

bool ProcessEnded(std::int64_t pid) {
    return std::in_range<pid_t>(pid) && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The lock is the folder's own (flock), so that no file is left beside the
// value file; it ends with the process that holds it, however it ends.
LockState TryLock(const ValueFolder& folder, OpenFile& lock) {
    const int fd = OpenFolder(folder, ".");
    if (fd < 0) {
        return LockState::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lock = OpenFile(fd);
        return LockState::Taken;
    }
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? LockState::Busy : LockState::Unavailable;
}

}  // namespace velmorad::values::detail

namespace velmorad::values {
namespace {

namespace fs = std::filesystem;

// A folder that was deleted has no link left; one on a mount whose server
// ended cannot be opened (its looking up may still be answered from a cache).
bool Gone(int folder) {
    struct stat held {};
    if (::fstat(folder, &held) != 0 || held.st_nlink == 0) {
        return true;
    }
    const int opened = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened >= 0) {
        ::close(opened);
        return false;
    }
    return detail::TroubleOf(detail::SystemError(errno, std::generic_category())) ==
           SaveTrouble::FolderGone;
}

}  // namespace

ValueFolder::ValueFolder(const fs::path& directory) : given_(directory) {
    std::error_code error;
    path_ = fs::absolute(directory, error).lexically_normal();
    if (error) {
        path_ = directory;
    }
    handle_ = ::open(directory.c_str(), detail::kHeldFolder);
}

ValueFolder::~ValueFolder() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
    }
}

void ValueFolder::findAgain() {
    if (handle_ >= 0 && !Gone(static_cast<int>(handle_))) {
        return;
    }
    const int found = ::open(path_.c_str(), detail::kHeldFolder);
    if (found < 0) {
        return;  // not back (yet): the save fails with the reason, and may be tried again
    }
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
    }
    handle_ = found;
}

}  // namespace velmorad::values
