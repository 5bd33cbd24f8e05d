#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "velmorad/values/file_outcome.h"

namespace velmorad::values {

inline constexpr std::string_view kValueFileName = "velmorad.dat";

// The folder of the value file, held for the whole run and remembered by its
// absolute path at the start. Files are opened relative to the folder held,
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
    // serves where no folder is held.
    [[nodiscard]] std::intptr_t handle() const { return handle_; }
    [[nodiscard]] const std::filesystem::path& given() const { return given_; }

private:
    std::filesystem::path given_;
    std::filesystem::path path_;
    std::intptr_t handle_ = -1;
};

// The named file's first bytes.size() bytes into bytes (shortened to what
// was read). Done for a regular file; Missing only for "no such file";
// Unreadable for anything else under the name (it is never opened, so a pipe
// or device cannot block the start) and for every other failure, with the
// trouble (FolderGone: nothing says the file is not as it was). Never throws.
[[nodiscard]] FileOutcome ReadFileBytes(const ValueFolder& folder,
                                        const std::filesystem::path& name, std::string& bytes);

// One save of a file, in three steps: open takes the file the new bytes go
// to, write puts them there and onto the disk, commit puts the new file in
// the old one's place in one step; a save not committed is abandoned, and
// the old file stays as it was. The new file is a temporary file beside the
// one replaced, and it is also the turn between copies of the program: while
// one copy holds it no other can open it, so copies saving to one folder at
// once (as a logout ends them) save one after the other, and each can read
// what the other saved. Only a regular file is replaced; links, a folder
// that takes no new file and what is kept of the old file are each system's
// own (platform_files.h). Each step returns its outcome; none throws.
class SaveFile {
public:
    SaveFile(const ValueFolder& folder, std::filesystem::path name);
    ~SaveFile();  // abandons a save not committed
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Takes the file to write, waiting at most wait while another copy
    // holds it; a turn that does not come is a failed save.
    [[nodiscard]] FileOutcome open(std::chrono::milliseconds wait);
    [[nodiscard]] FileOutcome write(std::string_view bytes);
    [[nodiscard]] FileOutcome commit();
    // Removes the new file and gives up the turn; the old file is untouched.
    void abandon();

    // The saved file's full path, for what the user reads.
    [[nodiscard]] std::filesystem::path shown() const { return folder_.shown(name_); }

    // A save between open and commit, as each system keeps it.
    struct Pending;
    struct Ending {
        void operator()(Pending* pending) const;
    };
    using Held = std::unique_ptr<Pending, Ending>;

private:
    [[nodiscard]] FileOutcome named(FileOutcome outcome) const;
    template <typename Step>
    [[nodiscard]] FileOutcome held(Step step, bool last);

    const ValueFolder& folder_;
    std::filesystem::path name_;
    Held pending_;
};

}  // namespace velmorad::values
