// The Windows layer: Win32 calls on wide-character full paths. Links are not
// followed, a folder that takes no new file fails the save, and the
// temporary file, opened shared with no one, is the turn between copies
// (platform_files.h says why).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform_files.h"

namespace velmorad::values::detail {
namespace {

namespace fs = std::filesystem;

SystemError Win32Error(DWORD error) {
    return {static_cast<int>(error), std::system_category()};
}

// Call it right after the failing Win32 call, as a later call may overwrite the thread's last
// error.
SystemError LastError() {
    return Win32Error(::GetLastError());
}

HANDLE Handle(const OpenFile& file) {
    return reinterpret_cast<HANDLE>(file.handle());
}

// The returned OpenFile owns the handle and closes it.
OpenFile Adopt(HANDLE handle) {
    return OpenFile(reinterpret_cast<std::intptr_t>(handle));
}

// Windows holds no folder: every name is opened by its full path, which
// finds a folder put back (a stick pulled and put in again) by itself.
fs::path Full(const ValueFolder& folder, const fs::path& name) {
    return folder.path() / name;
}

// Another program that opens the file shared with no one (a virus scanner,
// a backup or sync client, a spreadsheet) mostly holds it for a moment: a
// hold as long as this is waited out before it is told.
constexpr std::chrono::milliseconds kShortHold{2000};
constexpr std::chrono::milliseconds kHoldPoll{50};

bool HeldBy(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Tries until attempt succeeds, fails for another reason than a hold, or
// the hold has lasted kShortHold; on failure GetLastError() tells why.
template <typename Attempt>
bool WaitingOutHolds(Attempt attempt) {
    const auto deadline = std::chrono::steady_clock::now() + kShortHold;
    for (;;) {
        if (attempt()) {
            return true;
        }
        const DWORD error = ::GetLastError();
        if (!HeldBy(error) || std::chrono::steady_clock::now() >= deadline) {
            ::SetLastError(error);
            return false;
        }
        std::this_thread::sleep_for(kHoldPoll);
    }
}

// Whether another program holds the file without sharing it: a rename over
// it is refused as if access were denied.
bool HeldByAnother(const fs::path& file) {
    const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return false;
    }
    return HeldBy(::GetLastError());
}

// Converts in two passes, the first only measuring. Lengths are passed explicitly, so no
// terminator is counted: the single unit of L"é" gives size 2. Empty text returns early because
// WideCharToMultiByte rejects a length of 0.
std::string Utf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int wide = static_cast<int>(text.size());
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

}  // namespace

// The system's own words for an error, without the line end it ends with.
std::string ErrorText(SystemError error) {
    if (error.category() != std::system_category()) {
        return error.message();  // the standard library's own, from std::filesystem
    }
    const auto code = static_cast<DWORD>(error.value());
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // buffer, hence the cast and the LocalFree below. FORMAT_MESSAGE_IGNORE_INSERTS leaves
    // placeholders such as %1 as they are, since no arguments are passed.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
    ::LocalFree(buffer);
    // "Access is denied." followed by CR LF becomes "Access is denied", so the text can stand
    // inside a one-line message.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' ||
                             text.back() == L' ')) {
        text.pop_back();
    }
    return text.empty() ? "error " + std::to_string(code) : Utf8(text);
}

bool NoSuchFile(SystemError error) {
    const auto code = static_cast<DWORD>(error.value());
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

SaveTrouble TroubleOf(SystemError error) {
    if (error.category() != std::system_category()) {
        return SaveTrouble::Other;
    }
    switch (static_cast<DWORD>(error.value())) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_NOT_READY:  // a drive without its medium
        case ERROR_DEV_NOT_EXIST:
        case ERROR_BAD_NETPATH:
        case ERROR_NETNAME_DELETED:
            return SaveTrouble::FolderGone;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return SaveTrouble::NoRoom;
        case ERROR_ACCESS_DENIED:
            return SaveTrouble::NotPermitted;
        case ERROR_WRITE_PROTECT:  // a write-protected stick or card
            return SaveTrouble::ReadOnlyDrive;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return SaveTrouble::InUse;
        default:
            return SaveTrouble::Other;
    }
}

SystemError OpenFile::close() {
    if (!isOpen()) {
        return {};
    }
    const HANDLE handle = Handle(*this);
    // Cleared before the close, so that the destructor or a second call never closes a handle
    // value the system may have given out again.
    handle_ = kNone;
    return ::CloseHandle(handle) != 0 ? SystemError() : LastError();
}

// --- The folder ----------------------------------------------------------------

fs::path WorkingFolder() {
    std::error_code error;
    fs::path working = fs::current_path(error);
    return error ? fs::path() : working;
}

// Windows holds no folder: a folder held open could not be made again once
// deleted (it stays "delete pending" while a handle is open), so every name
// is opened by its full path, which finds a folder put back by itself.
std::intptr_t FolderToUse(const fs::path& /*path*/, std::intptr_t held) {
    return held;
}

// --- Reading -----------------------------------------------------------------

fs::file_type LookUp(const ValueFolder& folder, const fs::path& file, SystemError& error) {
    std::error_code status;
    const fs::file_type type = fs::status(Full(folder, file), status).type();
    if (type == fs::file_type::not_found) {
        error = Win32Error(ERROR_FILE_NOT_FOUND);
    } else if (status) {
        error = status;
    }
    return type;
}

SystemError OpenForReading(const ValueFolder& folder, const fs::path& file, OpenFile& opened) {
    // Shared with every other program, so that reading never stands in a
    // writer's way; one that holds the file without sharing for longer than
    // a moment keeps it from being read.
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (!WaitingOutHolds([&] {
            handle = ::CreateFileW(Full(folder, file).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            return handle != INVALID_HANDLE_VALUE;
        })) {
        return LastError();
    }
    opened = Adopt(handle);
    return {};
}

fs::file_type TypeOf(const OpenFile& file, SystemError& error) {
    switch (::GetFileType(Handle(file))) {
        // A folder does not get this far: CreateFileW opens one only with
        // FILE_FLAG_BACKUP_SEMANTICS, which OpenForReading does not pass.
        case FILE_TYPE_DISK:
            return fs::file_type::regular;
        case FILE_TYPE_CHAR:
            return fs::file_type::character;
        case FILE_TYPE_PIPE:
            return fs::file_type::fifo;
        default:
            // GetFileType returns FILE_TYPE_UNKNOWN both for a failure and for a type it cannot
            // name. Only the last error tells them apart, and error stays untouched in the second
            // case.
            if (::GetLastError() != NO_ERROR) {
                error = LastError();
            }
            return fs::file_type::unknown;
    }
}

// The size bytes has on entry is the limit. With a size of 65536 and a file of 500 bytes, the
// first read gets 500, the second 0, and bytes shrinks to 500. After a failure bytes keeps its
// full size, which then says nothing of how much was read.
SystemError ReadUpTo(const OpenFile& file, std::string& bytes) {
    std::size_t size = 0;
    while (size < bytes.size()) {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - size, 1 << 30));
        if (::ReadFile(Handle(file), bytes.data() + size, wanted, &got, nullptr) == 0) {
            return LastError();
        }
        if (got == 0) {
            break;
        }
        size += got;
    }
    bytes.resize(size);
    return {};
}

// --- Saving ------------------------------------------------------------------

// The attributes a user sets on a file (Explorer's Hidden, attrib +H +S +A)
// that a save keeps; the others describe how the file is stored.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::optional<Target> FindTarget(const ValueFolder& folder, const fs::path& path,
                                 FileOutcome& failure) {
    const fs::path full = Full(folder, path);
    std::error_code error;
    const fs::file_type type = fs::status(full, error).type();
    // Windows refuses to replace a read-only file; Wine does not, so it is
    // asked first, the same everywhere.
    if (type == fs::file_type::regular) {
        const DWORD attributes = ::GetFileAttributesW(full.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            failure =
                Failure("cannot replace", folder.shown(path),
                        ErrorText(Win32Error(ERROR_ACCESS_DENIED)), SaveTrouble::ReadOnlyFile);
            return std::nullopt;
        }
        Keeping kept;
        kept.mode = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kKeptAttributes;
        return Target{path, type, kept};
    }
    return Target{path, type, std::nullopt};
}

}  // namespace velmorad::values::detail

namespace velmorad::values {

// One handle holds the turn and writes the file.
struct SaveFile::Pending {
    detail::Target target;
    detail::OpenFile file;
    std::filesystem::path path;  // the temporary file, relative to the folder; empty
                                 // once renamed into place
};

void SaveFile::Ending::operator()(Pending* pending) const {
    delete pending;
}

}  // namespace velmorad::values

namespace velmorad::values::detail {

using Pending = SaveFile::Pending;

// Shared with no one, so that no other copy opens it while this one holds
// it, and made where it is not, so that a leftover of a killed save is taken
// over; the file takes the rights of its folder. It can be renamed and
// deleted through this handle, without giving it up.
Taking Take(const ValueFolder& folder, const Target& target, SaveFile::Held& pending,
            FileOutcome& failure) {
    fs::path path = target.path;
    path += L".tmp";
    const HANDLE handle =
        ::CreateFileW(Full(folder, path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            return Taking::Busy;
        }
        failure = Failure("cannot create a temporary file beside", folder.shown(target.path),
                          Win32Error(error));
        return Taking::Failed;
    }
    OpenFile file = Adopt(handle);
    if (::SetEndOfFile(handle) == 0) {
        failure = Failure("cannot write", folder.shown(path), LastError());
        return Taking::Failed;
    }
    if (target.existing) {
        // Times of zero stay as they are; attributes of zero would mean "none".
        FILE_BASIC_INFO basic{};
        basic.FileAttributes =
            target.existing->mode != 0 ? target.existing->mode : FILE_ATTRIBUTE_NORMAL;
        if (::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) == 0) {
            failure = Failure("cannot set the attributes of", folder.shown(path), LastError());
            return Taking::Failed;
        }
    }
    pending.reset(new Pending{target, std::move(file), path});
    return Taking::Taken;
}

FileOutcome Write(const ValueFolder& folder, Pending& pending, std::string_view bytes) {
    const HANDLE handle = Handle(pending.file);
    bool written = true;
    while (written && !bytes.empty()) {
        constexpr std::size_t kMaxChunk = 1 << 30;
        DWORD done = 0;
        written =
            ::WriteFile(handle, bytes.data(), static_cast<DWORD>(std::min(bytes.size(), kMaxChunk)),
                        &done, nullptr) != 0;
        bytes.remove_prefix(done);
    }
    if (!written || ::FlushFileBuffers(handle) == 0) {
        return Failure("cannot write", folder.shown(pending.path), LastError());
    }
    return {};
}

// A read-only target or one another program holds open refuses the rename
// and stays as it was.
FileOutcome Commit(const ValueFolder& folder, Pending& pending) {
    const std::wstring target = Full(folder, pending.target.path).wstring();
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->FileName, target.c_str(), nameBytes);
    const HANDLE handle = Handle(pending.file);
    const bool renamed = WaitingOutHolds([&] {
        if (::SetFileInformationByHandle(handle, FileRenameInfo, rename,
                                         static_cast<DWORD>(buffer.size())) != 0) {
            return true;
        }
        const DWORD refusal = ::GetLastError();
        ::SetLastError(HeldByAnother(target) ? ERROR_SHARING_VIOLATION : refusal);
        return false;
    });
    if (!renamed) {
        return Failure("cannot replace", folder.shown(pending.target.path), LastError());
    }
    pending.path.clear();
    // The rename reaches the disk, as a move written through.
    [[maybe_unused]] const BOOL flushed = ::FlushFileBuffers(handle);
    return {};
}

void Abandon(const ValueFolder& /*folder*/, Pending& pending) {
    if (!pending.path.empty()) {
        // Deleted as the handle closes, so that no copy writes it meanwhile.
        FILE_DISPOSITION_INFO remove{};
        remove.DeleteFile = TRUE;
        ::SetFileInformationByHandle(Handle(pending.file), FileDispositionInfo, &remove,
                                     sizeof remove);
    }
}

}  // namespace velmorad::values::detail
