#include "CROSSEND.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "velmorad/values/rows.h"
#include "velmorad/values/value_file.h"

namespace velmorad::screens {
namespace {

// How many characters of a rejected line the reason quotes.
constexpr std::size_t kQuotedLineLength = 40;

// Why the file's text cannot be kept as it stands: its first line that held
// no number, quoted, and how many more there are.
std::string RejectedLinesReason(const std::vector<values::RejectedLine>& rejected) {
    const values::RejectedLine& first = rejected.front();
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

}  // namespace

CEnd::CEnd(const values::ValueTable& table,
           const std::array<bool, calc::kConfigurationCount>& stored,
           std::filesystem::path directory)
    : ScreenWindow({kName, "", {1020, 1425, 7305, 5490}}),
      table_(table),
      stored_(stored),
      directory_(std::move(directory)) {}

void CEnd::Form_Load() {
    saveAndEnd();
}

void CEnd::saveAfterAll() {
    if (notSaved_ == NotSaved::Unreadable) {
        writeAndEnd(replacement_);
    } else {
        saveAndEnd();
    }
}

// The file is read again just before it is written: another copy of the
// program, or an editor, may have changed it since the start, and only the
// rows stored in this run replace theirs. A file that cannot be read now, or
// has a line whose text a save would drop, may hold entries this run never
// saw, so it is only replaced once the user says so in e2.
void CEnd::saveAndEnd() {
    values::ValueTable onDisk;
    const values::ReadResult now = values::ReadValueFile(onDisk, directory_);
    replacement_ = now.outcome == values::ReadResult::Outcome::Read ? onDisk : table_;
    for (const calc::Configuration configuration : calc::kConfigurations) {
        if (stored_.at(values::RowOf(configuration) - 1)) {
            values::CopyRow(table_, configuration, replacement_);
        }
    }
    std::string unreadable = now.reason;
    if (now.outcome == values::ReadResult::Outcome::Read && !now.rejected.empty()) {
        unreadable = RejectedLinesReason(now.rejected);
    } else if (now.outcome != values::ReadResult::Outcome::Unreadable) {
        writeAndEnd(replacement_);
        return;
    }
    notSaved_ = NotSaved::Unreadable;
    Q_EMIT notSaved(
        NotSaved::Unreadable, now.path, unreadable,
        values::PathText(now.path.lexically_normal()) + " could not be read: " + unreadable);
}

// A failed save leaves the previous file intact; e2 lets the user mend the
// cause and try again.
void CEnd::writeAndEnd(const values::ValueTable& table) {
    const values::WriteResult written = values::WriteValueFile(table, directory_);
    if (written) {
        Q_EMIT saved();
        return;
    }
    notSaved_ = NotSaved::WriteFailed;
    Q_EMIT notSaved(NotSaved::WriteFailed, written.path, written.reason, written.message);
}

}  // namespace velmorad::screens
