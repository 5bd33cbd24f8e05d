#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "kit/screen_window.h"
#include "not_saved_notice.h"
#include "velmorad/calc/fields.h"
#include "velmorad/values/value_table.h"

namespace velmorad::screens {

// The closing screen c_end. Its load is the closing step: the entries go to
// the value file and the program ends, so it is never displayed. It is built
// once; a save the user asks for after all, from e2, runs on it too.
class CEnd : public ScreenWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = "c_end";
    // The run's table, which of its rows a Quit stored, and the folder of
    // the value file.
    CEnd(const values::ValueTable& table, const std::array<bool, calc::kConfigurationCount>& stored,
         std::filesystem::path directory);

    // The closing step.
    void Form_Load();
    // What e2's first button asks: "Try Again" saves again, "Replace It"
    // writes over the file that could not be read.
    void saveAfterAll();

Q_SIGNALS:
    // The entries are saved: the run ends.
    void saved();
    // They are not: why, on which file, and the same as one line for
    // standard error.
    void notSaved(NotSaved cause, const std::filesystem::path& file, const std::string& reason,
                  const std::string& line);

private:
    void saveAndEnd();
    void writeAndEnd(const values::ValueTable& table);

    const values::ValueTable& table_;
    const std::array<bool, calc::kConfigurationCount>& stored_;
    std::filesystem::path directory_;
    // What "Replace It" writes over a file that could not be read as it stands.
    values::ValueTable replacement_;
    NotSaved notSaved_{};
};

}  // namespace velmorad::screens
