#pragma once

// The few calls in which the systems differ, beneath the one reading and the
// one save of the value file (value_file.cpp, save_file.cpp). The build
// chooses the system's layer: platform_files_posix.cpp or
// platform_files_windows.cpp.
//
// What each layer guards against, and why there:
// - Links are followed on POSIX, and only where no other user can have
//   planted them (a shared sticky folder such as /tmp), since links to kept
//   files are common there; Windows users rarely meet links, which need
//   rights to make, so the name itself is replaced.
// - Where the folder takes no new file but the file may be written (a shared
//   folder on a multi-user POSIX system), POSIX overwrites in place; Windows
//   rights seldom allow that, and its save fails with the reason.
// - POSIX keeps a replaced file's owner and mode, since root may rewrite
//   another user's file; a Windows file takes its folder's rights, as any
//   file saved there.
// - A file its owner made read-only is refused before anything is written,
//   as Windows itself refuses to replace one (Wine, which runs the tests,
//   does not): the user meant it to stay as it is.
// - Where a shared sticky folder refuses to rename over another user's file
//   that this user may write, POSIX overwrites it in place too.
// - Files are named relative to the folder held (ValueFolder): POSIX opens
//   them relative to its descriptor, so that neither a path beyond the
//   system's limit nor a folder put back in place of the one held stops a
//   save; Windows, which holds no descriptor, opens them by the full path.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "velmorad/values/value_file.h"

namespace velmorad::values::detail {

// The system's own error: errno on POSIX, GetLastError() on Windows.
using SystemError = std::error_code;

// The error's text in plain words, as strerror or FormatMessage give it.
[[nodiscard]] std::string ErrorText(SystemError error);
[[nodiscard]] bool NoSuchFile(SystemError error);
[[nodiscard]] bool NameTaken(SystemError error);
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

private:
    // Neither a descriptor nor a handle (INVALID_HANDLE_VALUE is -1 too).
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
};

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

// What is kept of a file that is replaced: owner, group and permission bits
// where the system keeps them with the file (POSIX), else nothing.
struct Keeping {
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t mode = 0;
};

// The file a save replaces.
struct Target {
    std::filesystem::path path;  // the name, or where its links lead, relative to the folder
    std::filesystem::file_type type = std::filesystem::file_type::not_found;
    std::optional<Keeping> existing;  // what there is to keep of a regular file
};

// The file that saving to the name replaces, or nullopt with the refusal or
// failure in failure.
[[nodiscard]] std::optional<Target> FindTarget(const ValueFolder& folder,
                                               const std::filesystem::path& name,
                                               WriteResult& failure);

// Creates a new file that no other name shares, writable by this writer only
// while it is written, with the permissions of the file it will replace.
[[nodiscard]] SystemError CreateNew(const ValueFolder& folder, const std::filesystem::path& path,
                                    const std::optional<Keeping>& existing, OpenFile& created);

// The save when the folder takes no new file beside the target, or refuses
// to let one take its place (the step failed with refusal), or nullopt when
// the system has no other way.
[[nodiscard]] std::optional<WriteResult> SaveInPlace(const ValueFolder& folder,
                                                     const Target& target, SystemError refusal,
                                                     std::string_view bytes);

// Gives the new file the owner and mode of the one it replaces.
[[nodiscard]] SystemError KeepOwnerAndMode(const OpenFile& file, const Keeping& existing);

// Writes every byte, waits until they are on the disk, and closes.
[[nodiscard]] SystemError WriteFlushClose(OpenFile& file, std::string_view bytes);

// Puts from in the place of to in one step, which reaches the disk before
// it returns; a target that may not be replaced stays as it was.
[[nodiscard]] SystemError Replace(const ValueFolder& folder, const std::filesystem::path& from,
                                  const std::filesystem::path& to);

void RemoveFile(const ValueFolder& folder, const std::filesystem::path& file);

// The names in a folder below the value file's (".": itself); none where it
// cannot be listed.
[[nodiscard]] std::vector<std::string> NamesIn(const ValueFolder& folder,
                                               const std::filesystem::path& subfolder);

[[nodiscard]] std::int64_t CurrentProcessId();
// Whether no process runs under the id; one this writer may not look at runs.
[[nodiscard]] bool ProcessEnded(std::int64_t pid);

// --- Taking turns ------------------------------------------------------------

enum class LockState {
    Taken,        // lock holds the turn until it is closed
    Busy,         // another copy holds it
    Unavailable,  // the folder takes no lock
};
[[nodiscard]] LockState TryLock(const ValueFolder& folder, OpenFile& lock);

}  // namespace velmorad::values::detail
