#include "velmorad/values/save_file.h"

#include <new>
#include <thread>
#include <utility>

#include "platform_files.h"

namespace velmorad::values {
namespace {

namespace fs = std::filesystem;
using State = FileOutcome::State;

// Only "no such file" is a missing file.
FileOutcome FailedCall(const fs::path& shown, detail::SystemError error) {
    if (detail::NoSuchFile(error)) {
        FileOutcome missing;
        missing.state = State::Missing;
        missing.path = shown;
        return missing;
    }
    return UnreadableFile(shown, detail::ErrorText(error), detail::TroubleOf(error));
}

// Done so far for a regular file, else unreadable.
FileOutcome OfKind(const fs::path& shown, fs::file_type type) {
    const std::string_view kind = detail::WhyNotARegularFile(type);
    if (kind.empty()) {
        FileOutcome read;
        read.path = shown;
        return read;
    }
    return UnreadableFile(shown, std::string(kind), SaveTrouble::Other);
}

// The name is looked up before it is opened: opening a device may act on
// it, and a pipe could block the start. A link is followed, as the save
// follows it.
FileOutcome ReadBytes(const ValueFolder& folder, const fs::path& name, std::string& bytes) {
    const fs::path shown = folder.shown(name);
    detail::SystemError error;
    const fs::file_type named = detail::LookUp(folder, name, error);
    if (error) {
        return FailedCall(shown, error);
    }
    if (FileOutcome kind = OfKind(shown, named); !kind) {
        return kind;
    }
    detail::OpenFile in;
    if (error = detail::OpenForReading(folder, name, in); error) {
        return FailedCall(shown, error);
    }
    // The name may have become something else since it was looked up.
    const fs::file_type opened = detail::TypeOf(in, error);
    if (error) {
        return FailedCall(shown, error);
    }
    if (FileOutcome kind = OfKind(shown, opened); !kind) {
        return kind;
    }
    if (error = detail::ReadUpTo(in, bytes); error) {
        return FailedCall(shown, error);
    }
    return OfKind(shown, opened);
}

}  // namespace

// A working folder deleted before the start is still named in full, as
// the user knows it, so that the notice names it and Try Again can find it
// once it is made again.
ValueFolder::ValueFolder(const fs::path& directory) : given_(directory) {
    std::error_code error;
    fs::path absolute = fs::absolute(directory, error);
    if (error) {
        const fs::path working = detail::WorkingFolder();
        absolute = working.empty() ? directory : working / directory;
    }
    path_ = absolute.lexically_normal();
    handle_ = detail::FolderToUse(given_, -1);
}

ValueFolder::~ValueFolder() {
    [[maybe_unused]] const detail::OpenFile held(handle_);
}

void ValueFolder::findAgain() {
    handle_ = detail::FolderToUse(path_, handle_);
}

fs::path ValueFolder::shown(const fs::path& name) const {
    return (path_ / name).lexically_normal();
}

FileOutcome UnreadableFile(const fs::path& path, std::string reason, SaveTrouble trouble) {
    FileOutcome outcome;
    outcome.state = State::Unreadable;
    outcome.path = path;
    outcome.trouble = trouble;
    outcome.line = PathText(path.lexically_normal()) + " could not be read: " + reason;
    outcome.reason = std::move(reason);
    return outcome;
}

FileOutcome OutOfMemory(State state) {
    FileOutcome failed;
    failed.state = state;
    // Short enough to need no allocation.
    failed.reason = "out of memory";
    failed.line = "out of memory";
    return failed;
}

std::string PathText(const fs::path& path) {
    fs::path shown = path;
    const std::u8string text = shown.make_preferred().u8string();
    return {text.begin(), text.end()};
}

FileOutcome ReadFileBytes(const ValueFolder& folder, const fs::path& name, std::string& bytes) {
    try {
        return ReadBytes(folder, name, bytes);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(State::Unreadable);
    }
}

// Each step's outcome names the file saved to, as the user knows it.
FileOutcome SaveFile::named(FileOutcome outcome) const {
    outcome.path = shown();
    return outcome;
}

SaveFile::SaveFile(const ValueFolder& folder, fs::path name)
    : folder_(folder), name_(std::move(name)) {}

SaveFile::~SaveFile() {
    abandon();
}

// A save takes milliseconds; a turn that does not come in the wait is held
// by a copy that hangs, which must not keep this one from ending.
FileOutcome SaveFile::open(std::chrono::milliseconds wait) {
    try {
        abandon();
        FileOutcome failure;
        const std::optional<detail::Target> target = detail::FindTarget(folder_, name_, failure);
        if (!target) {
            return named(failure);
        }
        if (const std::string_view kind = detail::WhyNotARegularFile(target->type); !kind.empty()) {
            return named(detail::Failure("refusing to replace", folder_.shown(target->path),
                                         std::string(kind)));
        }
        constexpr std::chrono::milliseconds kPoll{10};
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            const detail::Taking taking = detail::Take(folder_, *target, pending_, failure);
            if (taking == detail::Taking::Failed) {
                return named(failure);
            }
            if (taking == detail::Taking::Taken) {
                return named({});
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                break;
            }
            std::this_thread::sleep_for(kPoll);
        }
        return named(detail::Failure(
            "cannot take the turn to save", shown(),
            "another copy of the program is saving to the same file and has not finished",
            SaveTrouble::AnotherCopySaving));
    } catch (const std::bad_alloc&) {
        return OutOfMemory(State::WriteFailed);
    }
}

// A step on the file held: one that fails, and the last, give the file up.
template <typename Step>
FileOutcome SaveFile::held(Step step, bool last) {
    try {
        FileOutcome outcome = step(*pending_);
        if (!outcome || last) {
            abandon();
        }
        return named(std::move(outcome));
    } catch (const std::bad_alloc&) {
        abandon();
        return OutOfMemory(State::WriteFailed);
    }
}

FileOutcome SaveFile::write(std::string_view bytes) {
    return held([&](Pending& pending) { return detail::Write(folder_, pending, bytes); }, false);
}

FileOutcome SaveFile::commit() {
    return held([&](Pending& pending) { return detail::Commit(folder_, pending); }, true);
}

void SaveFile::abandon() {
    if (pending_) {
        detail::Abandon(folder_, *pending_);
        pending_.reset();
    }
}

}  // namespace velmorad::values

namespace velmorad::values::detail {

FileOutcome Failure(std::string_view step, const std::filesystem::path& path, std::string reason,
                    SaveTrouble trouble) {
    FileOutcome failed;
    failed.state = FileOutcome::State::WriteFailed;
    failed.trouble = trouble;
    // Without "./" steps, as the notice shows it; the path itself stays as
    // given, since ".." after a link means something else than without it.
    failed.line = std::string(step) + " " + PathText(path.lexically_normal()) + ": " + reason;
    failed.reason = std::move(reason);
    return failed;
}

FileOutcome Failure(std::string_view step, const std::filesystem::path& path, SystemError error) {
    return Failure(step, path, ErrorText(error), TroubleOf(error));
}

std::string_view WhyNotARegularFile(std::filesystem::file_type type) {
    using std::filesystem::file_type;
    switch (type) {
        case file_type::none:
        case file_type::not_found:
        case file_type::regular:
            return {};
        case file_type::directory:
            return "it is a folder, not a regular file";
        case file_type::block:
        case file_type::character:
            return "it is a device, not a regular file";
        case file_type::fifo:
            return "it is a named pipe, not a regular file";
        case file_type::socket:
            return "it is a socket, not a regular file";
        case file_type::symlink:
        case file_type::unknown:
        default:
            return "it is not a regular file";
    }
}

}  // namespace velmorad::values::detail
