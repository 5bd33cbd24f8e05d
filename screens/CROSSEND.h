#pragma once

#include "kit/screen_window.h"
#include "velmorad/values/entry_store.h"

namespace velmorad::screens {

// The closing screen c_end. Its load is the closing step: the store saves the
// entries and the program ends, so it is never displayed. It is built once.
class CEnd : public ScreenWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = "c_end";
    explicit CEnd(values::EntryStore& store);

    // The closing step: what the save came to.
    [[nodiscard]] values::FileOutcome Form_Load();

private:
    values::EntryStore& store_;
};

}  // namespace velmorad::screens
