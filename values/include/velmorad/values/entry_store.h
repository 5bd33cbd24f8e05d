#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <string>

#include "velmorad/calc/fields.h"
#include "velmorad/values/calculator_fields.h"
#include "velmorad/values/value_file.h"
#include "velmorad/values/value_table.h"

namespace velmorad::values {

// Why the entries were not saved, and so what a second attempt does.
enum class NotSaved {
    WriteFailed,  // the save failed: saving again may succeed once the cause is mended
    Unreadable,   // the file cannot be read, or a save would drop a line: replacing it
                  // needs the user's consent
};

// What the closing step's save came to.
struct SaveOutcome {
    bool saved = false;
    NotSaved cause = NotSaved::WriteFailed;    // unless saved
    std::filesystem::path path;                // the value file's absolute path
    std::string reason;                        // why not, in plain words; empty when saved
    std::string line;                          // the same as one line for standard error
    SaveTrouble trouble = SaveTrouble::Other;  // WriteFailed: what stopped the write
    explicit operator bool() const { return saved; }
};

// The run's entries: the value table, which of its rows this run stored, and
// the folder of the value file. It reads the file at the start and saves at
// the end, taking from the file as it stands then every row this run did not
// store, so that another copy's save or a hand edit made meanwhile is kept.
// The folder is the one the run started in, found again by its path when it
// has gone since.
class EntryStore {
public:
    // How long a save waits for another copy's save to the same file.
    static constexpr std::chrono::milliseconds kTurnWait{5000};

    explicit EntryStore(const std::filesystem::path& folder = ".",
                        std::chrono::milliseconds turnWait = kTurnWait);

    // The start: fills the table from the value file, whatever it holds.
    void read();

    [[nodiscard]] const ValueTable& table() const { return table_; }

    // A calculator's Quit: its row as the screen shows it replaces the
    // table's, and the file's at the save.
    void store(calc::Configuration configuration, const CalculatorFields& screen);
    // A calculator screen's first showing: its fields from its row.
    void restore(calc::Configuration configuration, CalculatorFields& screen) const;

    // The closing step: reads the file again, merges, and writes. A file that
    // cannot be read now, or holds a line a save would drop, is not replaced.
    // Once saved, the run's file is not written again.
    [[nodiscard]] SaveOutcome save();
    // The user's answer to a save that did not happen: after a failed write
    // the save is tried again; an unreadable file is replaced by the merge
    // the refused save made.
    [[nodiscard]] SaveOutcome saveAfterAll();

private:
    [[nodiscard]] SaveOutcome inTurn(bool replace);
    [[nodiscard]] SaveOutcome merge();
    [[nodiscard]] SaveOutcome write(const ValueTable& table);

    ValueFolder folder_;
    std::chrono::milliseconds turnWait_;
    ValueTable table_;
    // The rows a Quit stored in this run, by configuration.
    std::array<bool, calc::kConfigurationCount> stored_{};
    // What replacing an unreadable file writes, and whether that is what a
    // second attempt does.
    ValueTable replacement_;
    bool replacing_ = false;
    bool saved_ = false;
};

}  // namespace velmorad::values
