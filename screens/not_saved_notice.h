#pragma once

#include "kit/screen_window.h"
#include "velmorad/values/entry_store.h"

namespace velmorad::screens {

// What the notice, and its line on standard error, begin with.
inline constexpr const char* kNotSaved = "the entries were not saved";

// The notice e2: the closing step could not save the entries. It names the
// value file and the reason, and offers to write after all or to end.
class E2 : public ScreenWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = "e2";
    // "Try Again" or "Replace It", after the cause.
    static constexpr const char* kSave = "Command1";
    static constexpr const char* kEndWithoutSaving = "Command2";
    E2();

    // Says what was not saved, where and why, with advice that fits the
    // reason, and names the first button after the cause.
    void tell(const values::FileOutcome& outcome);
};

}  // namespace velmorad::screens
