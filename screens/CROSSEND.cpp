#include "CROSSEND.h"

#include <utility>

namespace velmorad::screens {

CEnd::CEnd(const values::ValueTable& table, std::filesystem::path directory)
    : ScreenWindow({kName, "", {1020, 1425, 7305, 5490}}),
      table_(table),
      directory_(std::move(directory)) {}

void CEnd::Form_Load(const values::ReadResult& read) {
    if (read.outcome == values::ReadResult::Outcome::Unreadable) {
        Q_EMIT notSaved(NotSaved::Unreadable, read.path, read.reason,
                        values::PathText(read.path.lexically_normal()) +
                            " could not be read at start: " + read.reason);
        return;
    }
    saveAndEnd();
}

void CEnd::saveAndEnd() {
    const values::WriteResult written = values::WriteValueFile(table_, directory_);
    if (written) {
        Q_EMIT saved();
        return;
    }
    Q_EMIT notSaved(NotSaved::WriteFailed, written.path, written.reason, written.message);
}

}  // namespace velmorad::screens
