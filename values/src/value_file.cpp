#include "velmorad/values/value_file.h"

#include <new>
#include <thread>

#include "platform_files.h"
#include "save_file.h"
#include "velmorad/values/value_text.h"

namespace velmorad::values {
namespace {

namespace fs = std::filesystem;
using Outcome = ReadResult::Outcome;

// Far more than 36 lines of numbers need, even with blanks around them; a
// huge file put under the name is never read whole, so the start does not
// stall or run out of memory.
constexpr std::size_t kMaxReadBytes = 64 * 1024;

ReadResult Reading(Outcome outcome, std::string_view reason = {}) {
    ReadResult result;
    result.outcome = outcome;
    result.reason = reason;
    return result;
}

// Only "no such file" is a missing file.
ReadResult FailedCall(detail::SystemError error) {
    if (detail::NoSuchFile(error)) {
        return Reading(Outcome::Missing);
    }
    ReadResult result = Reading(Outcome::Unreadable, detail::ErrorText(error));
    result.folderGone = detail::TroubleOf(error) == SaveTrouble::FolderGone;
    return result;
}

// Read so far for a regular file, else unreadable.
ReadResult OfKind(fs::file_type type) {
    const std::string_view kind = detail::WhyNotARegularFile(type);
    return kind.empty() ? Reading(Outcome::Read) : Reading(Outcome::Unreadable, kind);
}

// The file's first kMaxReadBytes + 1 bytes into bytes. Any failure but "no
// such file" (no permission, an I/O error, a folder, device, pipe or socket
// under the name) makes the file unreadable, so that it is never replaced
// unseen. The name is looked up before it is opened: opening a device may act
// on it, and a pipe could block the start. A link is followed, as the save
// follows it.
ReadResult ReadStart(const ValueFolder& folder, const fs::path& file, std::string& bytes) {
    detail::SystemError error;
    const fs::file_type named = detail::LookUp(folder, file, error);
    if (error) {
        return FailedCall(error);
    }
    if (ReadResult kind = OfKind(named); kind.outcome != Outcome::Read) {
        return kind;
    }
    detail::OpenFile in;
    if (error = detail::OpenForReading(folder, file, in); error) {
        return FailedCall(error);
    }
    // The name may have become something else since it was looked up.
    const fs::file_type opened = detail::TypeOf(in, error);
    if (error) {
        return FailedCall(error);
    }
    if (ReadResult kind = OfKind(opened); kind.outcome != Outcome::Read) {
        return kind;
    }
    bytes.resize(kMaxReadBytes + 1);
    if (error = detail::ReadUpTo(in, bytes); error) {
        return FailedCall(error);
    }
    return Reading(Outcome::Read);
}

// Why the bytes are plainly not this format's text; empty when they may be.
// An editor saving "Unicode" writes UTF-16 with a byte-order mark; no text of
// any 8-bit encoding holds NUL bytes.
std::string_view WhyNotText(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return "it is UTF-16 text, which is not the format of this file";
    }
    if (bytes.find('\0') != std::string_view::npos) {
        return "it holds NUL bytes, so it is not plain text";
    }
    return {};
}

}  // namespace

ReadResult ReadValueFile(ValueTable& table, const ValueFolder& folder) {
    ReadResult result;
    try {
        const fs::path file(kValueFileName);
        std::string text;
        result = ReadStart(folder, file, text);
        result.path = folder.shown(file);
        if (result.outcome != Outcome::Read) {
            return result;
        }
        if (const std::string_view reason = WhyNotText(text); !reason.empty()) {
            result.outcome = Outcome::Unreadable;
            result.reason = reason;
            return result;
        }
        if (text.size() > kMaxReadBytes) {
            // The line cut by the bound is incomplete: only whole lines count.
            text.resize(kMaxReadBytes);
            text.resize(text.find_last_of("\r\n") + 1);  // npos + 1 == 0: no whole line
        }
        result.rejected = ReadValueText(table, text);
    } catch (const std::bad_alloc&) {
        // The table is only filled at the end, so it is as it was.
        result.outcome = Outcome::Unreadable;
        result.reason = "out of memory";  // short enough to need no allocation
    }
    return result;
}

ReadResult ReadValueFile(ValueTable& table, const fs::path& directory) {
    try {
        return ReadValueFile(table, ValueFolder(directory));
    } catch (const std::bad_alloc&) {
        return Reading(Outcome::Unreadable, "out of memory");
    }
}

fs::path ValueFolder::shown(const fs::path& name) const {
    return (path_ / name).lexically_normal();
}

std::string PathText(const fs::path& path) {
    fs::path shown = path;
    const std::u8string text = shown.make_preferred().u8string();
    return {text.begin(), text.end()};
}

WriteResult WriteValueFile(const ValueTable& table, const ValueFolder& folder) {
    try {
        const fs::path file(kValueFileName);
        WriteResult result = detail::SaveFile(folder, file, ValueFileText(table));
        result.path = folder.shown(file);
        return result;
    } catch (const std::bad_alloc&) {
        return detail::OutOfMemory();
    }
}

WriteResult WriteValueFile(const ValueTable& table, const fs::path& directory) {
    try {
        return WriteValueFile(table, ValueFolder(directory));
    } catch (const std::bad_alloc&) {
        return detail::OutOfMemory();
    }
}

// A save takes milliseconds; a turn that does not come in the wait is held
// by a copy that hangs, which must not keep this one from ending.
SaveTurn::SaveTurn(const ValueFolder& folder, std::chrono::milliseconds wait) {
    constexpr std::chrono::milliseconds kPoll{10};
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        detail::OpenFile lock;
        const detail::LockState state = detail::TryLock(folder, lock);
        if (state == detail::LockState::Taken) {
            handle_ = lock.release();
            return;
        }
        if (state == detail::LockState::Unavailable) {
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    refusal_ = detail::SaveFailure(
        "cannot take the turn to save", folder.shown(fs::path(kValueFileName)),
        "another copy of the program is saving to the same file and has not finished",
        SaveTrouble::AnotherCopySaving);
    refusal_->path = folder.shown(fs::path(kValueFileName));
}

SaveTurn::~SaveTurn() {
    [[maybe_unused]] const detail::OpenFile held(handle_);
}

}  // namespace velmorad::values
