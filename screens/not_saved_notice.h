#pragma once

#include <filesystem>
#include <string>

#include "screen_window.h"

namespace velmorad::screens {

// Why the closing step did not save the entries.
enum class NotSaved {
    WriteFailed,  // the save failed: "Try Again"
    Unreadable,   // the file cannot be read, or a save would drop a line: "Replace It"
};

// The notice e2: the closing step could not save the entries. It names the
// value file and the reason, and offers to write after all or to end.
class E2 : public ScreenWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = "e2";
    E2();

    // Says what was not saved, where and why, and names the first button
    // after the cause.
    void tell(NotSaved cause, const std::filesystem::path& file, const std::string& reason);

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace velmorad::screens
