/*
 * Loading the screen saves a store it does not own and returns the outcome unexamined.
 */
#include "CROSSEND.h"

namespace velmorad::screens {

CEnd::CEnd(values::EntryStore& store)
    : ScreenWindow({kName, "", {1020, 1425, 7305, 5490}}), store_(store) {}

values::FileOutcome CEnd::Form_Load() {
    return store_.save();
}

}  // namespace velmorad::screens
