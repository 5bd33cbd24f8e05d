// The Windows layer: Win32 calls on wide-character full paths. Links are not
// followed, and a folder that takes no new file fails the save
// (platform_files.h says why).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "platform_files.h"
#include "save_file.h"

namespace velmorad::values::detail {
namespace {

namespace fs = std::filesystem;

SystemError Win32Error(DWORD error) {
    return {static_cast<int>(error), std::system_category()};
}

SystemError LastError() {
    return Win32Error(::GetLastError());
}

HANDLE Handle(const OpenFile& file) {
    return reinterpret_cast<HANDLE>(file.handle());
}

OpenFile Adopt(HANDLE handle) {
    return OpenFile(reinterpret_cast<std::intptr_t>(handle));
}

// Windows holds no folder: every name is opened by its full path, which
// finds a folder put back (a stick pulled and put in again) by itself.
fs::path Full(const ValueFolder& folder, const fs::path& name) {
    return folder.path() / name;
}

// The folder's own name as the system resolves it (drive letters, short
// names and links undone), so that copies reaching it by different paths
// share one lock; as given where it cannot be opened.
std::wstring CanonicalFolder(const ValueFolder& folder) {
    const HANDLE handle = ::CreateFileW(
        folder.path().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    std::wstring name = folder.path().wstring();
    if (handle != INVALID_HANDLE_VALUE) {
        std::wstring resolved(32768, L'\0');
        const DWORD length = ::GetFinalPathNameByHandleW(
            handle, resolved.data(), static_cast<DWORD>(resolved.size()), FILE_NAME_NORMALIZED);
        if (length > 0 && length < resolved.size()) {
            name = resolved.substr(0, length);
        }
        ::CloseHandle(handle);
    }
    ::CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    return name;
}

// FNV-1a: a short, stable name for a folder's lock.
std::uint64_t NameHash(std::wstring_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const wchar_t c : text) {
        hash = (hash ^ static_cast<std::uint64_t>(c)) * 1099511628211ULL;
    }
    return hash;
}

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
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
    ::LocalFree(buffer);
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

bool NameTaken(SystemError error) {
    const auto code = static_cast<DWORD>(error.value());
    return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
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
        case ERROR_WRITE_PROTECT:
            return SaveTrouble::NotPermitted;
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
    handle_ = kNone;
    return ::CloseHandle(handle) != 0 ? SystemError() : LastError();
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
    // writer's way; one that holds the file without sharing makes it unreadable.
    const HANDLE handle = ::CreateFileW(Full(folder, file).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    opened = Adopt(handle);
    return {};
}

fs::file_type TypeOf(const OpenFile& file, SystemError& error) {
    switch (::GetFileType(Handle(file))) {
        case FILE_TYPE_DISK:
            return fs::file_type::regular;
        case FILE_TYPE_CHAR:
            return fs::file_type::character;
        case FILE_TYPE_PIPE:
            return fs::file_type::fifo;
        default:
            if (::GetLastError() != NO_ERROR) {
                error = LastError();
            }
            return fs::file_type::unknown;
    }
}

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

std::optional<Target> FindTarget(const ValueFolder& folder, const fs::path& path,
                                 WriteResult& failure) {
    const fs::path full = Full(folder, path);
    std::error_code error;
    const fs::file_type type = fs::status(full, error).type();
    // Windows refuses to replace a read-only file; Wine does not, so it is
    // asked first, the same everywhere.
    if (type == fs::file_type::regular) {
        if (const DWORD attributes = ::GetFileAttributesW(full.c_str());
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            failure =
                SaveFailure("cannot replace", folder.shown(path),
                            ErrorText(Win32Error(ERROR_ACCESS_DENIED)), SaveTrouble::ReadOnlyFile);
            return std::nullopt;
        }
        return Target{path, type, Keeping{}};
    }
    return Target{path, type, std::nullopt};
}

// Opened for this writer alone; the file takes the rights of its folder.
SystemError CreateNew(const ValueFolder& folder, const fs::path& path,
                      const std::optional<Keeping>& /*existing*/, OpenFile& created) {
    const HANDLE handle = ::CreateFileW(Full(folder, path).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    created = Adopt(handle);
    return {};
}

std::optional<WriteResult> SaveInPlace(const ValueFolder& /*folder*/, const Target& /*target*/,
                                       SystemError /*refusal*/, std::string_view /*bytes*/) {
    return std::nullopt;
}

SystemError KeepOwnerAndMode(const OpenFile& /*file*/, const Keeping& /*existing*/) {
    return {};
}

SystemError WriteFlushClose(OpenFile& file, std::string_view bytes) {
    bool written = true;
    while (written && !bytes.empty()) {
        constexpr std::size_t kMaxChunk = 1 << 30;
        DWORD done = 0;
        written =
            ::WriteFile(Handle(file), bytes.data(),
                        static_cast<DWORD>(std::min(bytes.size(), kMaxChunk)), &done, nullptr) != 0;
        bytes.remove_prefix(done);
    }
    written = written && ::FlushFileBuffers(Handle(file)) != 0;
    const SystemError writeError = LastError();
    const SystemError closeError = file.close();
    return written ? closeError : writeError;
}

// A read-only target or one another program holds open refuses the move and
// stays as it was.
SystemError Replace(const ValueFolder& folder, const fs::path& from, const fs::path& to) {
    return ::MoveFileExW(Full(folder, from).c_str(), Full(folder, to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0
               ? SystemError()
               : LastError();
}

void RemoveFile(const ValueFolder& folder, const fs::path& file) {
    ::DeleteFileW(Full(folder, file).c_str());
}

std::vector<std::string> NamesIn(const ValueFolder& folder, const fs::path& subfolder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(Full(folder, subfolder), error), end; !error && entry != end;
         entry.increment(error)) {
        names.push_back(PathText(entry->path().filename()));
    }
    return names;
}

std::int64_t CurrentProcessId() {
    return ::GetCurrentProcessId();
}

bool ProcessEnded(std::int64_t pid) {
    if (!std::in_range<DWORD>(pid)) {
        return false;
    }
    const HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no process has the id
    }
    DWORD status = 0;
    const bool ended = ::GetExitCodeProcess(process, &status) != 0 && status != STILL_ACTIVE;
    ::CloseHandle(process);
    return ended;
}

// A directory takes no byte-range lock, and a lock file beside the value
// file would be left in the user's folder: the lock is a file of the user's
// temporary folder named after the folder's canonical name. It ends with the
// handle, however the process ends.
LockState TryLock(const ValueFolder& folder, OpenFile& lock) {
    std::wstring temporary(MAX_PATH + 1, L'\0');
    const DWORD length = ::GetTempPathW(static_cast<DWORD>(temporary.size()), temporary.data());
    if (length == 0 || length >= temporary.size()) {
        return LockState::Unavailable;
    }
    temporary.resize(length);
    wchar_t hash[17] = {};
    ::swprintf(hash, 17, L"%016llx",
               static_cast<unsigned long long>(NameHash(CanonicalFolder(folder))));
    const std::wstring name = temporary + L"velmorad-save-" + hash + L".lock";
    const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LockState::Unavailable;
    }
    OVERLAPPED whole{};
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     &whole) != 0) {
        lock = Adopt(handle);
        return LockState::Taken;
    }
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? LockState::Busy
                                                                      : LockState::Unavailable;
}

}  // namespace velmorad::values::detail

namespace velmorad::values {

ValueFolder::ValueFolder(const std::filesystem::path& directory) : given_(directory) {
    std::error_code error;
    path_ = std::filesystem::absolute(directory, error).lexically_normal();
    if (error) {
        path_ = directory;
    }
}

ValueFolder::~ValueFolder() = default;

// Every name is opened by its full path, so the folder now at the path is
// the one used.
void ValueFolder::findAgain() {}

}  // namespace velmorad::values
