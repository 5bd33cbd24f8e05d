#pragma once

// The few operations in which the systems differ, beneath reading and saving
// the value file (save_file.cpp). Each system implements all of them:
// platform_files_posix.cpp or platform_files_windows.cpp, chosen by the build.
//
// What each system guards against, and why there:
// - Links are followed on POSIX, and only where no other user can have
//   planted them (a shared sticky folder such as /tmp), since links to kept
//   files are common there; Windows users rarely meet links, which need
//   rights to make, so the name itself is replaced.
// - Where the folder takes no new file but the file may be written (a shared
//   folder on a multi-user POSIX system), POSIX overwrites in place; so it
//   does where a shared sticky folder refuses to rename over another user's
//   file that this user may write. Windows rights seldom allow that, and its
//   save fails with the reason.
// - POSIX keeps a replaced file's owner and mode, since root may rewrite
//   another user's file; a Windows file keeps its attributes (a hidden file
//   stays hidden) and takes its folder's rights, as any file saved there.
// - A file its owner made read-only is refused before anything is written,
//   as Windows itself refuses to replace one (Wine, which runs the tests,
//   does not): the user meant it to stay as it is.
// - Files are named relative to the folder held (ValueFolder): POSIX opens
//   them relative to its descriptor, so that neither a path beyond the
//   system's limit nor a folder put back in place of the one held stops a
//   save; Windows holds no folder and opens them by the full path.
// - The temporary file is the turn between copies: POSIX locks it (flock,
//   which ends with the process however it ends) and makes sure the file
//   locked is still the one under the name; Windows opens it shared with no
//   one, which ends with the handle.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "velmorad/values/file_outcome.h"
#include "velmorad/values/save_file.h"

namespace velmorad::values::detail {

// The system's own error: errno on POSIX, GetLastError() on Windows.
using SystemError = std::error_code;

// The error's text in plain words, as strerror or FormatMessage give it.
[[nodiscard]] std::string ErrorText(SystemError error);
[[nodiscard]] bool NoSuchFile(SystemError error);
// What the error means for the user's next step.
[[nodiscard]] SaveTrouble TroubleOf(SystemError error);

// An open file of the system (a descriptor or a handle), closed when it goes.
class OpenFile {
public:
    OpenFile() = default;
    explicit OpenFile(std::intptr_t handle) : handle_(handle) {}
    ~OpenFile() { [[maybe_unused]] const SystemError ignored = close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    OpenFile(OpenFile&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}
    OpenFile& operator=(OpenFile&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }

    [[nodiscard]] bool isOpen() const { return handle_ != kNone; }
    [[nodiscard]] std::intptr_t handle() const { return handle_; }
    // The handle, no longer closed by this.
    [[nodiscard]] std::intptr_t release() { return std::exchange(handle_, kNone); }
    // Closes the file, if open; the error of the close, if any.
    SystemError close();

    // Neither a descriptor nor a handle (INVALID_HANDLE_VALUE is -1 too).
    static constexpr std::intptr_t kNone = -1;

private:
    std::intptr_t handle_ = kNone;
};

// --- Made by save_file.cpp for both systems ----------------------------------

// A failed save: what failed and on which file (its full path), and the
// reason alone for the user.
[[nodiscard]] FileOutcome Failure(std::string_view step, const std::filesystem::path& path,
                                  std::string reason, SaveTrouble trouble = SaveTrouble::Other);
[[nodiscard]] FileOutcome Failure(std::string_view step, const std::filesystem::path& path,
                                  SystemError error);

// Why a file of this type cannot be the value file, in plain words for the
// user; empty for a regular file and for no file at all.
[[nodiscard]] std::string_view WhyNotARegularFile(std::filesystem::file_type type);

// --- The folder ----------------------------------------------------------------

// The working folder's absolute path, also when it has been deleted (as the
// system still names it: only POSIX lets a working folder be deleted);
// empty where it cannot be known.
[[nodiscard]] std::filesystem::path WorkingFolder();

// The folder a save uses: the one held while it is still there, else the one
// now at the path (held, none: -1, names are then taken by the path).
[[nodiscard]] std::intptr_t FolderToUse(const std::filesystem::path& path, std::intptr_t held);

// --- Reading -----------------------------------------------------------------

// Every name below: relative to the folder, or absolute where a link leads.

// What the name stands for, links followed, without opening it.
[[nodiscard]] std::filesystem::file_type LookUp(const ValueFolder& folder,
                                                const std::filesystem::path& file,
                                                SystemError& error);

// Opens the file for reading without blocking on what it may have become
// since it was looked up (a pipe), and without taking a terminal.
[[nodiscard]] SystemError OpenForReading(const ValueFolder& folder,
                                         const std::filesystem::path& file, OpenFile& opened);

// What the open file is.
[[nodiscard]] std::filesystem::file_type TypeOf(const OpenFile& file, SystemError& error);

// Reads from the start until bytes is full or the file ends, and shortens
// bytes to what was read.
[[nodiscard]] SystemError ReadUpTo(const OpenFile& file, std::string& bytes);

// --- Saving ------------------------------------------------------------------

// What is kept of a file that is replaced: on POSIX its owner, group and
// permission bits; on Windows its attributes (hidden, system, archive, ...)
// in mode.
struct Keeping {
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t mode = 0;
};

// The file a save replaces.
struct Target {
    std::filesystem::path path;  // the name, or where its links lead, relative to the folder
    std::filesystem::file_type type = std::filesystem::file_type::not_found;
    std::optional<Keeping> existing;  // a regular file there: what is kept of it
};

// The file that saving to the name replaces, or nullopt with the refusal or
// failure in failure.
[[nodiscard]] std::optional<Target> FindTarget(const ValueFolder& folder,
                                               const std::filesystem::path& name,
                                               FileOutcome& failure);

}  // namespace velmorad::values::detail

namespace velmorad::values::detail {

enum class Taking {
    Taken,   // pending holds the file to write, and with it the turn
    Busy,    // another copy holds it: try again shortly
    Failed,  // failure says why
};

// Takes the temporary file beside the target (one name, whatever earlier
// save was killed before it ended), made writable by this writer alone and
// empty, with what is kept of the target.
[[nodiscard]] Taking Take(const ValueFolder& folder, const Target& target, SaveFile::Held& pending,
                          FileOutcome& failure);

// Writes every byte and waits until they are on the disk.
[[nodiscard]] FileOutcome Write(const ValueFolder& folder, SaveFile::Pending& pending,
                                std::string_view bytes);

// Puts the written file in the target's place in one step, which reaches the
// disk before it returns, and gives up the turn; a target that may not be
// replaced stays as it was.
[[nodiscard]] FileOutcome Commit(const ValueFolder& folder, SaveFile::Pending& pending);

// Removes the temporary file and gives up the turn.
void Abandon(const ValueFolder& folder, SaveFile::Pending& pending);

}  // namespace velmorad::values::detail
