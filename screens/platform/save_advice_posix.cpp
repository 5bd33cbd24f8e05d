/*
 * Words the remedy for a failed save in terms of permissions and mounts, as static text that
 * completes the caller's sentence.
 */
#include "platform/save_advice.h"

namespace velmorad::screens {

const char* SystemSaveAdvice(values::SaveTrouble trouble) {
    using values::SaveTrouble;
    switch (trouble) {
        case SaveTrouble::NotPermitted:
            return "this program may not write there. Mend the folder's permissions, then "
                   "try again.";
        case SaveTrouble::ReadOnlyFile:
            return "the file is read-only. Allow writing to it again, then try again.";
        case SaveTrouble::ReadOnlyDrive:
            // Permissions would not help: the whole file system takes no write.
            return "the drive that holds the folder is mounted read-only. Mount it for writing, "
                   "then try again.";
        // A kind without a case above, including one added to the enum later, yields null, so
        // callers must test the result.
        default:
            return nullptr;
    }
}

}  // namespace velmorad::screens
