#include "velmorad/values/entry_store.h"

#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmorad/values/rows.h"
#include "velmorad/values/value_text.h"

namespace velmorad::values {
namespace {

namespace fs = std::filesystem;
using State = FileOutcome::State;

// Far more than 36 lines of numbers need, even with blanks around them; a
// huge file put under the name is never read whole, so the start does not
// stall or run out of memory.
constexpr std::size_t kMaxReadBytes = 64 * 1024;

// How many characters of a rejected line the reason quotes.
constexpr std::size_t kQuotedLineLength = 40;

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

// Why the file's text cannot be kept as it stands: its first line that held
// no number, quoted, and how many more there are.
std::string RejectedLinesReason(const std::vector<RejectedLine>& rejected) {
    const RejectedLine& first = rejected.front();
    std::string text = first.text.substr(0, kQuotedLineLength);
    if (first.text.size() > kQuotedLineLength) {
        text += "...";
    }
    std::string reason = "line " + std::to_string(first.line) + " holds \"" + text +
                         "\", which is not a number this program can read";
    if (rejected.size() > 1) {
        reason += ", and " + std::to_string(rejected.size() - 1) + " more line" +
                  (rejected.size() > 2 ? "s hold" : " holds") + " no number";
    }
    return reason;
}

// The opened save's last two steps.
FileOutcome WriteAndCommit(SaveFile& file, const ValueTable& table) {
    FileOutcome saved = file.write(ValueFileText(table));
    return saved ? file.commit() : saved;
}

}  // namespace

FileOutcome ReadValueFile(ValueTable& table, const ValueFolder& folder) {
    try {
        std::string text(kMaxReadBytes + 1, '\0');
        FileOutcome read = ReadFileBytes(folder, fs::path(kValueFileName), text);
        if (!read) {
            return read;
        }
        if (const std::string_view reason = WhyNotText(text); !reason.empty()) {
            return UnreadableFile(read.path, std::string(reason));
        }
        if (text.size() > kMaxReadBytes) {
            // The line cut by the bound is incomplete: only whole lines count.
            text.resize(kMaxReadBytes);
            text.resize(text.find_last_of("\r\n") + 1);  // npos + 1 == 0: no whole line
        }
        read.rejected = ReadValueText(table, text);
        return read;
    } catch (const std::bad_alloc&) {
        // The table is only filled at the end, so it is as it was.
        return OutOfMemory(State::Unreadable);
    }
}

FileOutcome ReadValueFile(ValueTable& table, const fs::path& directory) {
    try {
        return ReadValueFile(table, ValueFolder(directory));
    } catch (const std::bad_alloc&) {
        return OutOfMemory(State::Unreadable);
    }
}

FileOutcome WriteValueFile(const ValueTable& table, const ValueFolder& folder) {
    try {
        SaveFile file(folder, fs::path(kValueFileName));
        const FileOutcome opened = file.open(EntryStore::kTurnWait);
        return opened ? WriteAndCommit(file, table) : opened;
    } catch (const std::bad_alloc&) {
        return OutOfMemory(State::WriteFailed);
    }
}

FileOutcome WriteValueFile(const ValueTable& table, const fs::path& directory) {
    try {
        return WriteValueFile(table, ValueFolder(directory));
    } catch (const std::bad_alloc&) {
        return OutOfMemory(State::WriteFailed);
    }
}

EntryStore::EntryStore(const fs::path& folder, std::chrono::milliseconds turnWait)
    : folder_(folder), turnWait_(turnWait) {}

void EntryStore::read() {
    // What the file says now is read again at the save.
    [[maybe_unused]] const FileOutcome ignored = ReadValueFile(table_, folder_);
}

void EntryStore::store(calc::Configuration configuration, const CalculatorFields& screen) {
    StoreRow(table_, configuration, screen);
    stored_.at(RowOf(configuration) - 1) = true;
}

void EntryStore::restore(calc::Configuration configuration, CalculatorFields& screen) const {
    RestoreRow(table_, configuration, screen);
}

FileOutcome EntryStore::save() {
    return inTurn(false);
}

FileOutcome EntryStore::saveAfterAll() {
    return inTurn(replacing_);
}

// Copies that save to one file at once take turns, from the reading to the
// replacing, so that each reads what the other has saved: the turn is the
// save's own file. After a turn that did not come, the file may be another
// copy's new one: it is read again. A file that cannot be read is told as
// such before any refusal to replace it.
FileOutcome EntryStore::inTurn(bool replace) {
    if (saved_) {
        FileOutcome done;
        done.path = folder_.shown(kValueFileName);
        return done;
    }
    folder_.findAgain();
    SaveFile file(folder_, fs::path(kValueFileName));
    const FileOutcome opened = file.open(turnWait_);
    if (opened.trouble == SaveTrouble::AnotherCopySaving) {
        replacing_ = false;
        return opened;
    }
    if (!replace) {
        if (FileOutcome merged = merge(); !merged) {
            return merged;
        }
    }
    // A failed write leaves the previous file intact.
    replacing_ = false;
    if (!opened) {
        return opened;
    }
    FileOutcome saved = WriteAndCommit(file, replacement_);
    saved_ = static_cast<bool>(saved);
    return saved;
}

// Another copy of the program, or an editor, may have changed the file since
// the start: only the rows stored in this run replace theirs. A file that
// cannot be read now, or has a line whose text a save would drop, may hold
// entries this run never saw. Done when the merge may be written.
FileOutcome EntryStore::merge() {
    ValueTable onDisk;
    FileOutcome now = ReadValueFile(onDisk, folder_);
    if (now.state == State::Unreadable &&
        (now.trouble == SaveTrouble::FolderGone || now.trouble == SaveTrouble::InUse)) {
        // Not a file to replace but one out of reach (its folder gone, another
        // program holding it): Try Again, once it is back or let go.
        now.state = State::WriteFailed;
        now.line = "cannot read again " + PathText(now.path) + ": " + now.reason;
        return now;
    }
    replacement_ = now ? onDisk : table_;
    for (const calc::Configuration configuration : calc::kConfigurations) {
        if (stored_.at(RowOf(configuration) - 1)) {
            CopyRow(table_, configuration, replacement_);
        }
    }
    replacing_ = now.state == State::Unreadable || !now.rejected.empty();
    if (now.state == State::Unreadable) {
        return now;
    }
    if (replacing_) {
        return UnreadableFile(now.path, RejectedLinesReason(now.rejected));
    }
    return {};
}

}  // namespace velmorad::values
