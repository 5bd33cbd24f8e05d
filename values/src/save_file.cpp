#include "save_file.h"

#include <charconv>
#include <new>
#include <utility>

namespace velmorad::values::detail {
namespace {

namespace fs = std::filesystem;

// Names left by earlier saves of a process with this id are passed over; a
// folder full of them fails the save instead of trying for ever.
constexpr int kMaxNameAttempts = 100;

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// What a temporary file's name begins with: <file>.tmp
std::string TemporaryPrefix(const fs::path& target) {
    return PathText(target.filename()) + std::string(kTemporaryInfix);
}

// Removes the temporary files of saves whose process no longer runs: a save
// that fails removes its own, so these are what a kill part-way left, and
// without this a folder would fill with them over the years.
void RemoveLeftovers(const ValueFolder& folder, const fs::path& subfolder, const fs::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    for (const std::string& name : NamesIn(folder, subfolder)) {
        const auto writer = WriterOf(name, prefix);
        if (writer && ProcessEnded(*writer)) {
            RemoveFile(folder, subfolder / name);
        }
    }
}

// A new file beside the target, named as WriterOf reads it, removed again
// unless it took the target's place.
class TemporaryFile {
public:
    TemporaryFile(const ValueFolder& folder, const fs::path& subfolder, const Target& target)
        : folder_(folder) {
        const std::string stem = std::to_string(CurrentProcessId()) + ".";
        for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
            fs::path name = target.path.filename();
            name += kTemporaryInfix;
            name += stem + std::to_string(attempt);
            path_ = subfolder / name;
            creationError_ = CreateNew(folder_, path_, target.existing, file_);
            if (!creationError_ || !NameTaken(creationError_)) {
                break;
            }
        }
        created_ = file_.isOpen();
    }
    ~TemporaryFile() {
        [[maybe_unused]] const SystemError ignored = file_.close();
        if (created_ && !renamed_) {
            RemoveFile(folder_, path_);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    [[nodiscard]] bool created() const { return created_; }
    [[nodiscard]] SystemError creationError() const { return creationError_; }
    [[nodiscard]] const fs::path& path() const { return path_; }
    [[nodiscard]] const OpenFile& file() const { return file_; }

    SystemError finish(std::string_view bytes) { return WriteFlushClose(file_, bytes); }

    SystemError replace(const fs::path& target) {
        const SystemError error = Replace(folder_, path_, target);
        renamed_ = !error;
        return error;
    }

private:
    const ValueFolder& folder_;
    fs::path path_;
    OpenFile file_;
    SystemError creationError_;
    bool created_ = false;
    bool renamed_ = false;
};

// Throws only std::bad_alloc: every system call reports through its error.
WriteResult Save(const ValueFolder& folder, const fs::path& name, std::string_view bytes) {
    WriteResult failure;
    const std::optional<Target> target = FindTarget(folder, name, failure);
    if (!target) {
        return failure;
    }
    const fs::path shown = folder.shown(target->path);
    if (const std::string_view kind = WhyNotARegularFile(target->type); !kind.empty()) {
        return SaveFailure("refusing to replace", shown, std::string(kind));
    }
    const fs::path subfolder = FolderOf(target->path);
    RemoveLeftovers(folder, subfolder, target->path);

    TemporaryFile temporary(folder, subfolder, *target);
    if (!temporary.created()) {
        if (std::optional<WriteResult> inPlace =
                SaveInPlace(folder, *target, temporary.creationError(), bytes)) {
            return *std::move(inPlace);
        }
        return SaveFailure("cannot create a temporary file beside", shown,
                           temporary.creationError());
    }
    if (target->existing) {
        if (const SystemError error = KeepOwnerAndMode(temporary.file(), *target->existing)) {
            return SaveFailure("cannot set the permissions of", folder.shown(temporary.path()),
                               error);
        }
    }
    if (const SystemError error = temporary.finish(bytes)) {
        return SaveFailure("cannot write", folder.shown(temporary.path()), error);
    }
    if (const SystemError error = temporary.replace(target->path)) {
        if (std::optional<WriteResult> inPlace = SaveInPlace(folder, *target, error, bytes)) {
            return *std::move(inPlace);
        }
        return SaveFailure("cannot replace", shown, error);
    }
    return {};
}

}  // namespace

WriteResult SaveFile(const ValueFolder& folder, const fs::path& name, std::string_view bytes) {
    try {
        return Save(folder, name, bytes);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

WriteResult OutOfMemory() {
    WriteResult failed;
    failed.outcome = WriteResult::Outcome::Failed;
    // Short enough to need no allocation.
    failed.reason = "out of memory";
    failed.message = "out of memory";
    return failed;
}

std::string_view WhyNotARegularFile(fs::file_type type) {
    using fs::file_type;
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

WriteResult SaveFailure(std::string_view failure, const fs::path& path, std::string reason,
                        SaveTrouble trouble) {
    WriteResult failed;
    failed.outcome = WriteResult::Outcome::Failed;
    failed.trouble = trouble;
    // Without "./" steps, as the notice shows it; the path itself stays as
    // given, since ".." after a link means something else than without it.
    failed.message = std::string(failure) + " " + PathText(path.lexically_normal()) + ": " + reason;
    failed.reason = std::move(reason);
    return failed;
}

WriteResult SaveFailure(std::string_view failure, const fs::path& path, SystemError error) {
    return SaveFailure(failure, path, ErrorText(error), TroubleOf(error));
}

std::optional<std::int64_t> WriterOf(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    std::int64_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    const std::string_view rest = name.substr(static_cast<std::size_t>(end - name.data()));
    if (error != std::errc{} || pid <= 0 || rest.size() < 2 || rest.front() != '.' ||
        rest.find_first_not_of("0123456789", 1) != std::string_view::npos) {
        return std::nullopt;
    }
    return pid;
}

}  // namespace velmorad::values::detail
