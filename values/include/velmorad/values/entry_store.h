#pragma once

#include <array>
#include <chrono>
#include <filesystem>

#include "velmorad/calc/fields.h"
#include "velmorad/values/calculator_fields.h"
#include "velmorad/values/file_outcome.h"
#include "velmorad/values/save_file.h"
#include "velmorad/values/value_table.h"

namespace velmorad::values {

// Fills the cells from the value file in the folder as ReadValueText does,
// reading no more than its first 64 KiB, and gives the lines that held no
// number in rejected. A missing or unreadable file leaves the table as it
// was (ReadFileBytes says which files are unreadable), and so does text that
// is plainly not this format's (UTF-16, NUL bytes). Never throws.
FileOutcome ReadValueFile(ValueTable& table, const ValueFolder& folder);
FileOutcome ReadValueFile(ValueTable& table, const std::filesystem::path& directory = ".");

// Rewrites all 36 lines through one SaveFile: the previous file stays intact
// unless the new one is complete on disk (only a folder that takes no new
// file forces an overwrite in place, which never leaves less than a complete
// table). Never throws.
[[nodiscard]] FileOutcome WriteValueFile(const ValueTable& table, const ValueFolder& folder);
[[nodiscard]] FileOutcome WriteValueFile(const ValueTable& table,
                                         const std::filesystem::path& directory = ".");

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

    // The closing step: takes the turn, reads the file again, merges, and
    // writes. A file that cannot be read now, or holds a line a save would
    // drop, is not replaced (Unreadable). Once saved, the run's file is not
    // written again.
    [[nodiscard]] FileOutcome save();
    // The user's answer to a save that did not happen: after a failed write
    // the save is tried again; an unreadable file is replaced by the merge
    // the refused save made.
    [[nodiscard]] FileOutcome saveAfterAll();

private:
    [[nodiscard]] FileOutcome inTurn(bool replace);
    [[nodiscard]] FileOutcome merge();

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
