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
// - A read-only Windows file is refused before anything is written: Windows
//   itself refuses to replace it, and Wine, which runs the tests, does not.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "velmorad/values/value_file.h"

namespace velmorad::values::detail {

// The system's own error: errno on POSIX, GetLastError() on Windows.
using SystemError = std::error_code;

// The error's text in plain words, as strerror or FormatMessage give it.
[[nodiscard]] std::string ErrorText(SystemError error);
[[nodiscard]] bool NoSuchFile(SystemError error);
[[nodiscard]] bool NameTaken(SystemError error);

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
    // Closes the file, if open; the error of the close, if any.
    SystemError close();

private:
    // Neither a descriptor nor a handle (INVALID_HANDLE_VALUE is -1 too).
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
};

// --- Reading -----------------------------------------------------------------

// What the name stands for, links followed, without opening it.
[[nodiscard]] std::filesystem::file_type LookUp(const std::filesystem::path& file,
                                                SystemError& error);

// Opens the file for reading without blocking on what it may have become
// since it was looked up (a pipe), and without taking a terminal.
[[nodiscard]] SystemError OpenForReading(const std::filesystem::path& file, OpenFile& opened);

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
    std::filesystem::path path;  // the name, or where its links lead
    std::filesystem::file_type type = std::filesystem::file_type::not_found;
    std::optional<Keeping> existing;  // what there is to keep of a regular file
};

// The file that saving to the name replaces, or nullopt with the refusal or
// failure in failure.
[[nodiscard]] std::optional<Target> FindTarget(const std::filesystem::path& path,
                                               WriteResult& failure);

// Creates a new file that no other name shares, writable by this writer only
// while it is written, with the permissions of the file it will replace.
[[nodiscard]] SystemError CreateNew(const std::filesystem::path& path,
                                    const std::optional<Keeping>& existing, OpenFile& created);

// The save when no file can be made beside the target (creating one failed
// with creationError), or nullopt when the system has none.
[[nodiscard]] std::optional<WriteResult> SaveWithoutFileBeside(const Target& target,
                                                               SystemError creationError,
                                                               std::string_view bytes);

// Gives the new file the owner and mode of the one it replaces.
[[nodiscard]] SystemError KeepOwnerAndMode(const OpenFile& file, const Keeping& existing);

// Writes every byte, waits until they are on the disk, and closes.
[[nodiscard]] SystemError WriteFlushClose(OpenFile& file, std::string_view bytes);

// Puts from in the place of to in one step, which reaches the disk before
// it returns; a target that may not be replaced stays as it was.
[[nodiscard]] SystemError Replace(const std::filesystem::path& from,
                                  const std::filesystem::path& to);

void RemoveFile(const std::filesystem::path& file);

[[nodiscard]] std::int64_t CurrentProcessId();
// Whether no process runs under the id; one this writer may not look at runs.
[[nodiscard]] bool ProcessEnded(std::int64_t pid);

}  // namespace velmorad::values::detail
