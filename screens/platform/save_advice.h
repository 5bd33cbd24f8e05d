#pragma once

#include "velmorad/values/file_outcome.h"

namespace velmorad::screens {

// What the user can do about what stopped the write, after "the entries
// were not saved: ", where the words follow the user's system (its
// permissions, its file properties): one table per system
// (save_advice_posix.cpp, save_advice_windows.cpp). Null for the kinds of
// trouble every system words alike.
[[nodiscard]] const char* SystemSaveAdvice(values::SaveTrouble trouble);

}  // namespace velmorad::screens
