// The POSIX layer: descriptors, names relative to the folder's descriptor,
// stat, links followed where no other user can plant them, a temporary file
// locked with flock, fsync, rename and an overwrite in place.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform_files.h"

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
FileOutcome OverwriteOpenFile(int fd, const fs::path& target, std::string_view bytes) {
    // target: the full path, for the messages
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return Failure("cannot look up", target, LastError());
    }
    // The name may have been swapped since it was looked up.
    if (const std::string_view kind = WhyNotARegularFile(FileType(info.st_mode)); !kind.empty()) {
        return Failure("refusing to overwrite", target, std::string(kind));
    }
    const off_t oldLength = info.st_size;
    const auto length = static_cast<off_t>(bytes.size());
    if (oldLength < length) {
        const std::string_view tail = bytes.substr(static_cast<std::size_t>(oldLength));
        if (!WriteAllAt(fd, tail, oldLength) || ::fsync(fd) != 0) {
            const SystemError error = LastError();
            [[maybe_unused]] const int ignored = ::ftruncate(fd, oldLength);
            return Failure("cannot make room in", target, error);
        }
        bytes = bytes.substr(0, static_cast<std::size_t>(oldLength));
    }
    if (!WriteAllAt(fd, bytes, 0) || ::fsync(fd) != 0 || ::ftruncate(fd, length) != 0 ||
        ::fsync(fd) != 0) {
        return Failure("cannot write", target, LastError());
    }
    return {};
}

// The only way left when the folder takes no new file, or will not let one
// take the place of this one. The file is opened without truncation and
// without blocking, so that nothing but a regular file is ever changed.
FileOutcome OverwriteInPlace(const ValueFolder& folder, const fs::path& target,
                             std::string_view bytes) {
    const fs::path shown = folder.shown(target);
    const At at = In(folder, target);
    const int fd = ::openat(at.folder, at.name.c_str(),
                            O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return Failure("cannot open for writing", shown, LastError());
    }
    FileOutcome result = OverwriteOpenFile(fd, shown, bytes);
    if (::close(fd) != 0 && result) {
        result = Failure("cannot write", shown, LastError());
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
            return SaveTrouble::NotPermitted;
        case EROFS:
            return SaveTrouble::ReadOnlyDrive;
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

// --- The folder ----------------------------------------------------------------

namespace {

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
    return TroubleOf(LastError()) == SaveTrouble::FolderGone;
}

}  // namespace

// The kernel names a deleted working folder with this after its path.
constexpr std::string_view kDeleted = " (deleted)";

fs::path WorkingFolder() {
    std::error_code error;
    fs::path working = fs::current_path(error);
    if (!error) {
        return working;
    }
    fs::path link;
    if (!ReadLink(At{AT_FDCWD, "/proc/self/cwd"}, link)) {
        return {};
    }
    std::string text = link.native();
    if (text.ends_with(kDeleted)) {
        text.resize(text.size() - kDeleted.size());
    }
    return text;
}

// The folder held stays in use while it is there, wherever it has been
// renamed to; one not back (yet) fails the save with the reason.
std::intptr_t FolderToUse(const fs::path& path, std::intptr_t held) {
    if (held >= 0 && !Gone(static_cast<int>(held))) {
        return held;
    }
    const int found = ::open(path.c_str(), kHeldFolder);
    if (found < 0) {
        return held;
    }
    if (held >= 0) {
        ::close(static_cast<int>(held));
    }
    return found;
}

// --- Saving ------------------------------------------------------------------

// A symbolic link is followed, relative links against the link's own folder,
// so the link itself is never replaced.
std::optional<Target> FindTarget(const ValueFolder& folder, const fs::path& name,
                                 FileOutcome& failure) {
    fs::path path = name;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const At at = In(folder, path);
        struct stat info {};
        if (::fstatat(at.folder, at.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                return Target{path, fs::file_type::not_found, std::nullopt};
            }
            failure = Failure("cannot look up", folder.shown(path), LastError());
            return std::nullopt;
        }
        if (!S_ISLNK(info.st_mode)) {
            const fs::file_type type = FileType(info.st_mode);
            std::optional<Keeping> existing;
            if (type == fs::file_type::regular) {
                if (MadeReadOnly(at)) {
                    failure = Failure("refusing to replace", folder.shown(path),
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
            failure = Failure("cannot look up", folder.shown(FolderOf(path)), LastError());
            return std::nullopt;
        }
        if (!MayFollow(info, shared)) {
            failure = Failure("refusing to follow", folder.shown(path),
                              "it is a link that another user made in a shared folder");
            return std::nullopt;
        }
        fs::path link;
        if (!ReadLink(at, link)) {
            failure = Failure("cannot read the link", folder.shown(path), LastError());
            return std::nullopt;
        }
        path = link.is_absolute() ? link : FolderOf(path) / link;
    }
    failure =
        Failure("cannot follow", folder.shown(path), SystemError(ELOOP, std::generic_category()));
    return std::nullopt;
}

}  // namespace velmorad::values::detail

namespace velmorad::values {

// The turn is a lock on a descriptor of the file that is read-only, so that
// its close after the rename is not taken for a write to the file in place.
struct SaveFile::Pending {
    detail::Target target;
    detail::OpenFile turn;       // holds the lock, until the commit or abandon
    detail::OpenFile file;       // written, until the write has reached the disk
    std::filesystem::path path;  // the temporary file, relative to the folder; the
                                 // target itself where it is overwritten in place
    bool inPlace = false;
    std::string bytes;  // what was written, for an overwrite in place at the commit
};

void SaveFile::Ending::operator()(Pending* pending) const {
    delete pending;
}

}  // namespace velmorad::values

namespace velmorad::values::detail {
namespace {

using Pending = SaveFile::Pending;

// A folder without write permission may still hold a file that may be
// written (a shared folder); a shared sticky folder such as /tmp refuses to
// let a new file take the place of another user's, which may be writable.
bool MayWriteInPlace(const Target& target, int refusal) {
    return target.existing && (refusal == EACCES || refusal == EPERM);
}

// The lock on the open file, which another copy may hold; taken too where
// the file system takes no lock (the save goes on then, as with one copy).
Taking Lock(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return Taking::Taken;
    }
    return errno == EWOULDBLOCK ? Taking::Busy : Taking::Taken;
}

bool SameFile(int fd, const struct stat& other) {
    struct stat opened {};
    return ::fstat(fd, &opened) == 0 && opened.st_dev == other.st_dev &&
           opened.st_ino == other.st_ino;
}

// Whether the file locked is still the one under the name: the copy that
// held it before may have renamed it into place or removed it meanwhile.
bool StillNamed(int fd, const At& at) {
    struct stat named {};
    return ::fstatat(at.folder, at.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(fd, named);
}

// Opened without truncation, without following a link and without blocking,
// so that nothing but a regular file is ever changed.
constexpr int kWriting = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Where the folder takes no temporary file: the target itself, locked, to be
// overwritten in place.
Taking TakeInPlace(const ValueFolder& folder, const Target& target, SaveFile::Held& pending,
                   FileOutcome& failure) {
    const At at = In(folder, target.path);
    OpenFile file(::openat(at.folder, at.name.c_str(), kWriting));
    if (!file.isOpen()) {
        failure = Failure("cannot open for writing", folder.shown(target.path), LastError());
        return Taking::Failed;
    }
    const Taking locked = Lock(static_cast<int>(file.handle()));
    if (locked == Taking::Taken) {
        pending.reset(new Pending{target, OpenFile(), std::move(file), target.path, true, {}});
    }
    return locked;
}

// Whether the folder of the file is there still: a folder of the system's
// own (/proc) answers a new name as if it had gone.
bool FolderThere(const ValueFolder& folder, const fs::path& file) {
    const OpenFile opened(OpenFolder(folder, FolderOf(file)));
    return opened.isOpen() && !Gone(Descriptor(opened));
}

// Gives the new file the owner and mode of the one it replaces. Owner first:
// a change of owner clears the set-id bits put back next. Best effort: where
// the owner cannot be kept, the new file is the writer's, as any new file is.
// The file was created with the mode narrowed by the umask; an existing
// file's exact permissions are put back.
SystemError KeepOwnerAndMode(int fd, const Keeping& existing) {
    [[maybe_unused]] const int ignored = ::fchown(fd, existing.owner, existing.group);
    return ::fchmod(fd, ModeFor(existing)) == 0 ? SystemError() : LastError();
}

}  // namespace

// The temporary file is made only where it is not, so that a leftover of a
// killed save is taken over, and a file another user planted is never
// written.
Taking Take(const ValueFolder& folder, const Target& target, SaveFile::Held& pending,
            FileOutcome& failure) {
    fs::path name = target.path.filename();
    name += ".tmp";
    const fs::path path = FolderOf(target.path) / name;
    const At at = In(folder, path);
    OpenFile turn(::openat(at.folder, at.name.c_str(),
                           O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                           ModeFor(target.existing)));
    if (!turn.isOpen()) {
        const SystemError error = LastError();
        if (MayWriteInPlace(target, error.value())) {
            return TakeInPlace(folder, target, pending, failure);
        }
        failure =
            Failure("cannot create a temporary file beside", folder.shown(target.path), error);
        if (failure.trouble == SaveTrouble::FolderGone && FolderThere(folder, target.path)) {
            failure.trouble = SaveTrouble::NoNewFile;
        }
        return Taking::Failed;
    }
    const int held = static_cast<int>(turn.handle());
    if (const Taking locked = Lock(held); locked != Taking::Taken) {
        return locked;
    }
    if (!StillNamed(held, at)) {
        return Taking::Busy;
    }
    struct stat info {};
    if (::fstat(held, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        // Another user's file under the name, in a shared folder.
        if (MayWriteInPlace(target, EACCES)) {
            return TakeInPlace(folder, target, pending, failure);
        }
        failure = Failure("cannot create a temporary file beside", folder.shown(target.path),
                          SystemError(EACCES, std::generic_category()));
        return Taking::Failed;
    }
    // Made with the mode it ends with, which may deny writing (a file of mode
    // 0444 or 0000 replaced): the writer may write it while it writes.
    const auto made = static_cast<mode_t>(info.st_mode & kPermissionBits);
    if (::fchmod(held, made | S_IWUSR) != 0) {
        failure = Failure("cannot set the permissions of", folder.shown(path), LastError());
        return Taking::Failed;
    }
    OpenFile file(::openat(at.folder, at.name.c_str(), kWriting));
    if (!file.isOpen() || !SameFile(static_cast<int>(file.handle()), info)) {
        failure = Failure("cannot write", folder.shown(path), LastError());
        return Taking::Failed;
    }
    const int fd = static_cast<int>(file.handle());
    if (::ftruncate(fd, 0) != 0) {
        failure = Failure("cannot write", folder.shown(path), LastError());
        return Taking::Failed;
    }
    SystemError kept;
    if (target.existing) {
        kept = KeepOwnerAndMode(fd, *target.existing);
    } else if (::fchmod(fd, made) != 0) {
        kept = LastError();
    }
    if (kept) {
        failure = Failure("cannot set the permissions of", folder.shown(path), kept);
        return Taking::Failed;
    }
    pending.reset(new Pending{target, std::move(turn), std::move(file), path, false, {}});
    return Taking::Taken;
}

FileOutcome Write(const ValueFolder& folder, Pending& pending, std::string_view bytes) {
    const int fd = Descriptor(pending.file);
    if (pending.inPlace) {
        return OverwriteOpenFile(fd, folder.shown(pending.path), bytes);
    }
    if (!WriteAllAt(fd, bytes, 0) || ::fsync(fd) != 0) {
        return Failure("cannot write", folder.shown(pending.path), LastError());
    }
    // Some file systems tell of a failed write only at the close.
    if (const SystemError error = pending.file.close()) {
        return Failure("cannot write", folder.shown(pending.path), error);
    }
    pending.bytes = bytes;
    return {};
}

// The turn is given up only once the new file is in place: a copy waiting
// for it then reads what this one saved.
FileOutcome Commit(const ValueFolder& folder, Pending& pending) {
    if (pending.inPlace) {
        if (const SystemError error = pending.file.close()) {
            return Failure("cannot write", folder.shown(pending.path), error);
        }
        return {};
    }
    const Target& target = pending.target;
    const At source = In(folder, pending.path);
    const At at = In(folder, target.path);
    if (::renameat(source.folder, source.name.c_str(), at.folder, at.name.c_str()) != 0) {
        const SystemError error = LastError();
        if (MayWriteInPlace(target, error.value())) {
            return OverwriteInPlace(folder, target.path, pending.bytes);
        }
        return Failure("cannot replace", folder.shown(target.path), error);
    }
    pending.path.clear();
    SyncFolder(folder, FolderOf(target.path));
    return {};
}

void Abandon(const ValueFolder& folder, Pending& pending) {
    // Removed while the turn is held, so that no copy writes it meanwhile.
    if (!pending.inPlace && !pending.path.empty()) {
        const At at = In(folder, pending.path);
        ::unlinkat(at.folder, at.name.c_str(), 0);
    }
}

}  // namespace velmorad::values::detail
