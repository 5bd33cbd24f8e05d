#include "platform/save_advice.h"

namespace velmorad::screens {

const char* SystemSaveAdvice(values::SaveTrouble trouble) {
    using values::SaveTrouble;
    switch (trouble) {
        case SaveTrouble::NotPermitted:
            // A Windows user cannot mend Program Files' permissions, and need
            // not: the Start-menu entry starts the program in the user's own
            // folder. Windows also denies replacing a file another program has open.
            return "Windows did not let this program write the file. Close any program that has "
                   "it open, or start this one from its Start-menu entry or from a folder of "
                   "your own.";
        case SaveTrouble::ReadOnlyFile:
            return "the file is read-only. Clear Read-only in its properties, then try again.";
        case SaveTrouble::ReadOnlyDrive:
            return "the drive is write-protected. Slide its lock switch off, or remove its "
                   "write protection, then try again.";
        default:
            return nullptr;
    }
}

}  // namespace velmorad::screens
