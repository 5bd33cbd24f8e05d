// Saving on Windows: the same promises as the POSIX writer (the file holds
// its old or its complete new content, and a failure says why), kept with
// Win32 calls on wide-character paths. A folder that takes no new file fails
// the save instead of being overwritten in place, and links are not
// followed: Windows users rarely meet either.
#include <windows.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "file_kind.h"
#include "save_file.h"

namespace velmorad::values::detail {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxNameAttempts = 100;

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

// The system's own words for an error, without the line end it ends with.
std::string SystemMessage(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' ||
                             text.back() == L' ')) {
        text.pop_back();
    }
    return text.empty() ? "error " + std::to_string(error) : Utf8(text);
}

WriteResult Fail(std::string_view failure, const fs::path& path, DWORD error) {
    return SaveFailure(failure, path, SystemMessage(error));
}

// Writes every byte, forces them to disk and closes; on failure
// GetLastError() tells why.
bool WriteFlushClose(HANDLE file, std::string_view bytes) {
    bool written = true;
    while (written && !bytes.empty()) {
        constexpr std::size_t kMaxChunk = 1 << 30;
        DWORD done = 0;
        written =
            ::WriteFile(file, bytes.data(), static_cast<DWORD>(std::min(bytes.size(), kMaxChunk)),
                        &done, nullptr) != 0;
        bytes.remove_prefix(done);
    }
    written = written && ::FlushFileBuffers(file) != 0;
    const DWORD writeError = ::GetLastError();
    const bool closed = ::CloseHandle(file) != 0;
    if (!written) {
        ::SetLastError(writeError);
    }
    return written && closed;
}

// Whether the process no longer runs; a process this writer may not look at
// still runs.
bool ProcessEnded(DWORD pid) {
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no process has the id
    }
    DWORD status = 0;
    const bool ended = ::GetExitCodeProcess(process, &status) != 0 && status != STILL_ACTIVE;
    ::CloseHandle(process);
    return ended;
}

// Removes the temporary files of saves whose process no longer runs: a save
// that fails removes its own, so these are what a kill part-way left.
void RemoveLeftovers(const fs::path& folder, const std::string& prefix) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = PathText(entry->path().filename());
        if (const auto writer = WriterOf<DWORD>(name, prefix); writer && ProcessEnded(*writer)) {
            ::DeleteFileW(entry->path().c_str());
        }
    }
}

// A new file beside the target, named as WriterOf reads it, opened for this
// writer alone, closed and removed again unless it took the target's place.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& folder, const fs::path& target) {
        const std::wstring stem = target.filename().native() + fs::path(kTemporaryInfix).native() +
                                  std::to_wstring(::GetCurrentProcessId()) + L".";
        for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
            path_ = folder / (stem + std::to_wstring(attempt));
            file_ = ::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
            creationError_ = ::GetLastError();
            if (file_ != INVALID_HANDLE_VALUE ||
                (creationError_ != ERROR_FILE_EXISTS && creationError_ != ERROR_ALREADY_EXISTS)) {
                break;
            }
        }
        created_ = file_ != INVALID_HANDLE_VALUE;
    }
    ~TemporaryFile() {
        if (file_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file_);
        }
        if (created_ && !renamed_) {
            ::DeleteFileW(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    [[nodiscard]] bool created() const { return created_; }
    [[nodiscard]] DWORD creationError() const { return creationError_; }
    [[nodiscard]] const fs::path& path() const { return path_; }

    bool finish(std::string_view bytes) {
        return WriteFlushClose(std::exchange(file_, INVALID_HANDLE_VALUE), bytes);
    }

    // One rename that reaches the disk before it returns; a read-only target
    // or one another program holds open refuses it and stays as it was.
    bool replace(const fs::path& target) {
        renamed_ = ::MoveFileExW(path_.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        return renamed_;
    }

private:
    fs::path path_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    DWORD creationError_ = 0;
    bool created_ = false;
    bool renamed_ = false;
};

}  // namespace

WriteResult SaveWithSystemCalls(const fs::path& path, std::string_view bytes) {
    // Only a regular file is replaced, as on every system.
    std::error_code error;
    if (const std::string_view kind = WhyNotARegularFile(fs::status(path, error).type());
        !kind.empty()) {
        return SaveFailure("refusing to replace", path, std::string(kind));
    }
    // Windows refuses to replace a read-only file; Wine does not, so it is
    // asked first, the same everywhere.
    if (const DWORD attributes = ::GetFileAttributesW(path.c_str());
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return Fail("cannot replace", path, ERROR_ACCESS_DENIED);
    }
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(L".");
    RemoveLeftovers(folder, PathText(path.filename()) + std::string(kTemporaryInfix));
    TemporaryFile temporary(folder, path);
    if (!temporary.created()) {
        return Fail("cannot create a temporary file beside", path, temporary.creationError());
    }
    if (!temporary.finish(bytes)) {
        return Fail("cannot write", temporary.path(), ::GetLastError());
    }
    if (!temporary.replace(path)) {
        return Fail("cannot replace", path, ::GetLastError());
    }
    return {};
}

}  // namespace velmorad::values::detail
