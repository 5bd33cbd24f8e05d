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

}  // namespace

EntryStore::EntryStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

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

// Another copy of the program, or an editor, may have changed the file since
// the start: only the rows stored in this run replace theirs. A file that
// cannot be read now, or has a line whose text a save would drop, may hold
// entries this run never saw.
SaveOutcome EntryStore::save() {
    ValueTable onDisk;
    const ReadResult now = ReadValueFile(onDisk, folder_);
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

SaveOutcome EntryStore::saveAfterAll() {
    return replacing_ ? write(replacement_) : save();
}

// A failed write leaves the previous file intact.
SaveOutcome EntryStore::write(const ValueTable& table) {
    const WriteResult written = WriteValueFile(table, folder_);
    replacing_ = false;
    SaveOutcome outcome;
    outcome.saved = static_cast<bool>(written);
    outcome.path = written.path;
    outcome.reason = written.reason;
    outcome.line = written.message;
    return outcome;
}

}  // namespace velmorad::values
