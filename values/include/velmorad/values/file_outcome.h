#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "velmorad/values/value_text.h"

namespace velmorad::values {

// What stopped a save, so that the advice given fits it.
enum class SaveTrouble {
    Other,
    FolderGone,         // the folder, its drive or its mount is no longer there
    NoRoom,             // a full disk, a quota or a size limit
    NotPermitted,       // no permission to write there
    ReadOnlyDrive,      // the drive or mount is read-only (or write-protected) as a whole
    NoNewFile,          // the folder is there but takes no new file (a system folder: /proc)
    ReadOnlyFile,       // the file was made read-only
    InUse,              // another program holds the file
    AnotherCopySaving,  // another copy of the program is saving to the same file
};

// What reading or saving the value file came to: one value, made where the
// system's call answered and passed up unchanged to the notice that tells it.
struct FileOutcome {
    enum class State {
        Done,         // read, or saved: the file holds the whole table
        Missing,      // reading: there is no such file, and the table stays empty
        Unreadable,   // the file exists but cannot be read, is not this format's text, or
                      // holds a line a save would drop: replacing it needs the user's consent
        WriteFailed,  // the file holds what it held before (or, overwritten in place, a
                      // complete table); saving again may succeed once the cause is mended
    };
    State state = State::Done;
    std::filesystem::path path;  // the value file's absolute path
    std::string reason;          // why not, in plain words (the system's text or a refusal's);
                                 // empty when done or missing
    std::string line;            // the failed step, its file and the reason: one line for
                                 // standard error; empty when done or missing
    SaveTrouble trouble = SaveTrouble::Other;  // what stopped it, for the advice
    std::vector<RejectedLine> rejected;        // a file read: the lines that held no number

    explicit operator bool() const { return state == State::Done; }
};

// A file that cannot be read: the reason, and the line for standard error.
[[nodiscard]] FileOutcome UnreadableFile(const std::filesystem::path& path, std::string reason,
                                         SaveTrouble trouble = SaveTrouble::Other);

// The failure when memory runs out, made without allocating.
[[nodiscard]] FileOutcome OutOfMemory(FileOutcome::State state);

// A path as UTF-8 text with the system's own separators, for what the user
// reads (Windows' narrow strings cannot hold every name).
[[nodiscard]] std::string PathText(const std::filesystem::path& path);

}  // namespace velmorad::values
