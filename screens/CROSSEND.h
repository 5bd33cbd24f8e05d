#pragma once

#include <filesystem>
#include <string>

#include "not_saved_notice.h"
#include "screen_window.h"
#include "velmorad/values/value_file.h"
#include "velmorad/values/value_table.h"

namespace velmorad::screens {

// The closing screen c_end. Its load is the closing step: the entries go to
// the value file and the program ends, so it is never displayed. It is built
// once; a save the user asks for again, from e2, runs on it too.
class CEnd : public ScreenWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = "c_end";
    // The table and the folder of the value file it saves to.
    CEnd(const values::ValueTable& table, std::filesystem::path directory);

    // The closing step. A file that could not be read at start may hold
    // entries this run never saw, so it is only replaced once the user says
    // so (saveAndEnd()).
    void Form_Load(const values::ReadResult& read);
    // Writes the whole table; a failed save leaves the previous file intact.
    void saveAndEnd();

Q_SIGNALS:
    // The entries are saved: the run ends.
    void saved();
    // They are not: why, on which file, and the same as one line for
    // standard error.
    void notSaved(NotSaved cause, const std::filesystem::path& file, const std::string& reason,
                  const std::string& line);

private:
    const values::ValueTable& table_;
    std::filesystem::path directory_;
};

}  // namespace velmorad::screens
