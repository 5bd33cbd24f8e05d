#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmorad/values/value_table.h"
#include "velmorad/values/value_text.h"

namespace velmorad::values {

inline constexpr std::string_view kValueFileName = "velmorad.dat";

// The folder of the value file, held for the whole run and remembered by its
// absolute path at the start. The file is opened relative to the folder held,
// so that a folder deeper than the system's path limit is saved to as any
// other; the absolute path only names the file for the user.
class ValueFolder {
public:
    explicit ValueFolder(const std::filesystem::path& directory = ".");
    ~ValueFolder();
    ValueFolder(const ValueFolder&) = delete;
    ValueFolder& operator=(const ValueFolder&) = delete;

    // The folder's absolute path as it was at the start (as given where it
    // had none).
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // The file's full path, for what the user reads.
    [[nodiscard]] std::filesystem::path shown(const std::filesystem::path& name) const;

    // Before each save: where the folder held has gone (deleted and made
    // again, a stick pulled and put back, a network share remounted), the one
    // now at the path is taken, so that Try Again can succeed.
    void findAgain();

    // The system's handle of the folder held (none: -1); the given path
    // serves where the folder could not be held.
    [[nodiscard]] std::intptr_t handle() const { return handle_; }
    [[nodiscard]] const std::filesystem::path& given() const { return given_; }

private:
    std::filesystem::path given_;
    std::filesystem::path path_;
    std::intptr_t handle_ = -1;
};

// What reading the value file at start found. An unreadable file must not be
// replaced at the end without the user's consent: it may hold entries that
// this run could not see.
struct ReadResult {
    enum class Outcome {
        Read,        // the file was read (it may have held no usable cell)
        Missing,     // there is no such file: the table stays empty
        Unreadable,  // it exists but could not be opened or read, or is not this format's text
    };
    Outcome outcome = Outcome::Missing;
    std::filesystem::path path;  // the value file's full path
    std::string reason;          // why it could not be read; empty unless Unreadable
    // Unreadable because the folder, its drive or its mount is no longer
    // there: nothing says the file is not as it was.
    bool folderGone = false;
    std::vector<RejectedLine> rejected;  // Read: the lines that held no number
};

// Fills the cells from the value file in the folder as ReadValueText does,
// reading no more than its first 64 KiB. A missing or unreadable file leaves
// the table as it was. Unreadable is anything but a regular file under the
// name (it is never opened, so a pipe or device cannot block the start), any
// failure to open or read it but "no such file", and bytes that are plainly
// no such text (UTF-16, NUL bytes). Never throws.
ReadResult ReadValueFile(ValueTable& table, const ValueFolder& folder);
ReadResult ReadValueFile(ValueTable& table, const std::filesystem::path& directory = ".");

// What stopped a save, so that the advice given fits it.
enum class SaveTrouble {
    Other,
    FolderGone,         // the folder, its drive or its mount is no longer there
    NoRoom,             // a full disk, a quota or a size limit
    NotPermitted,       // no permission to write there, or a read-only file system
    ReadOnlyFile,       // the file was made read-only
    InUse,              // another program holds the file
    AnotherCopySaving,  // another copy of the program is saving to the same file
};

// What writing the value file at the end did.
struct WriteResult {
    enum class Outcome {
        Written,  // the file holds the whole table
        Failed,   // it holds what it held before (or, overwritten in place, a complete table)
    };
    Outcome outcome = Outcome::Written;
    std::filesystem::path path;  // the value file's full path
    std::string reason;          // why the write failed, in plain words (strerror's text or
                                 // a refusal's); empty unless Failed
    std::string message;         // the failed step, its file and the reason: one line for
                                 // standard error; empty unless Failed
    SaveTrouble trouble = SaveTrouble::Other;
    explicit operator bool() const { return outcome == Outcome::Written; }
};

// Rewrites all 36 lines atomically: the previous file stays intact unless the
// new one is complete on disk (only a folder that takes no new file forces an
// overwrite in place, which never leaves less than a complete table). Only a
// regular file is replaced, and a link only followed where another user
// cannot have planted it; each refusal is a failure. Never throws.
[[nodiscard]] WriteResult WriteValueFile(const ValueTable& table, const ValueFolder& folder);
[[nodiscard]] WriteResult WriteValueFile(const ValueTable& table,
                                         const std::filesystem::path& directory = ".");

// Held while a copy of the program reads the value file again and replaces
// it: copies saving to one folder at once (as a logout ends them) take turns,
// so that neither writes over a row the other has just saved. A copy that
// holds the turn and hangs keeps the other waiting no longer than the wait.
class SaveTurn {
public:
    SaveTurn(const ValueFolder& folder, std::chrono::milliseconds wait);
    ~SaveTurn();
    SaveTurn(const SaveTurn&) = delete;
    SaveTurn& operator=(const SaveTurn&) = delete;

    // The failed save when the turn did not come within the wait; none when
    // it was had, or where the folder takes no lock (a save goes on then, as
    // with one copy).
    [[nodiscard]] const std::optional<WriteResult>& refusal() const { return refusal_; }

private:
    std::intptr_t handle_ = -1;
    std::optional<WriteResult> refusal_;
};

// A path as UTF-8 text with the system's own separators, for what the user
// reads (Windows' narrow strings cannot hold every name).
[[nodiscard]] std::string PathText(const std::filesystem::path& path);

}  // namespace velmorad::values
