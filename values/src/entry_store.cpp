#include "velmorad/values/entry_store.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "velmorad/values/rows.h"

namespace velmorad::values {
namespace {

// How many characters of a rejected line the reason quotes.
constexpr std::size_t kQuotedLineLength = 40;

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

SaveOutcome Unreadable(const std::filesystem::path& path, std::string reason) {
    SaveOutcome outcome;
    outcome.cause = NotSaved::Unreadable;
    outcome.path = path;
    outcome.line = PathText(path.lexically_normal()) + " could not be read: " + reason;
    outcome.reason = std::move(reason);
    return outcome;
}

SaveOutcome Outcome(const WriteResult& written) {
    SaveOutcome outcome;
    outcome.saved = static_cast<bool>(written);
    outcome.path = written.path;
    outcome.reason = written.reason;
    outcome.line = written.message;
    outcome.trouble = written.trouble;
    return outcome;
}

SaveOutcome FolderGone(const ReadResult& reading) {
    SaveOutcome outcome;
    outcome.path = reading.path;
    outcome.reason = reading.reason;
    outcome.trouble = SaveTrouble::FolderGone;
    outcome.line = "cannot read again " + PathText(reading.path) + ": " + reading.reason;
    return outcome;
}

}  // namespace

EntryStore::EntryStore(const std::filesystem::path& folder, std::chrono::milliseconds turnWait)
    : folder_(folder), turnWait_(turnWait) {}

void EntryStore::read() {
    // What the file says now is read again at the save.
    [[maybe_unused]] const ReadResult ignored = ReadValueFile(table_, folder_);
}

void EntryStore::store(calc::Configuration configuration, const CalculatorFields& screen) {
    StoreRow(table_, configuration, screen);
    stored_.at(RowOf(configuration) - 1) = true;
}

void EntryStore::restore(calc::Configuration configuration, CalculatorFields& screen) const {
    RestoreRow(table_, configuration, screen);
}

SaveOutcome EntryStore::save() {
    return inTurn(false);
}

SaveOutcome EntryStore::saveAfterAll() {
    return inTurn(replacing_);
}

// Copies that save to one file at once take turns, from the reading to the
// replacing, so that each reads what the other has saved. After a turn that
// did not come, the file may be another copy's new one: it is read again.
SaveOutcome EntryStore::inTurn(bool replace) {
    if (saved_) {
        SaveOutcome done;
        done.saved = true;
        done.path = folder_.shown(kValueFileName);
        return done;
    }
    folder_.findAgain();
    const SaveTurn turn(folder_, turnWait_);
    if (const std::optional<WriteResult>& refused = turn.refusal()) {
        replacing_ = false;
        return Outcome(*refused);
    }
    return replace ? write(replacement_) : merge();
}

// Another copy of the program, or an editor, may have changed the file since
// the start: only the rows stored in this run replace theirs. A file that
// cannot be read now, or has a line whose text a save would drop, may hold
// entries this run never saw.
SaveOutcome EntryStore::merge() {
    ValueTable onDisk;
    const ReadResult now = ReadValueFile(onDisk, folder_);
    if (now.folderGone) {
        // Not a file to replace but one out of reach: Try Again, once it is back.
        return FolderGone(now);
    }
    const bool read = now.outcome == ReadResult::Outcome::Read;
    replacement_ = read ? onDisk : table_;
    for (const calc::Configuration configuration : calc::kConfigurations) {
        if (stored_.at(RowOf(configuration) - 1)) {
            CopyRow(table_, configuration, replacement_);
        }
    }
    replacing_ = now.outcome == ReadResult::Outcome::Unreadable || !now.rejected.empty();
    if (!replacing_) {
        return write(replacement_);
    }
    return Unreadable(now.path, read ? RejectedLinesReason(now.rejected) : now.reason);
}

// A failed write leaves the previous file intact.
SaveOutcome EntryStore::write(const ValueTable& table) {
    const WriteResult written = WriteValueFile(table, folder_);
    replacing_ = false;
    saved_ = static_cast<bool>(written);
    return Outcome(written);
}

}  // namespace velmorad::values
