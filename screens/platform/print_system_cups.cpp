#include <cups/cups.h>

#include "platform/print_system.h"

namespace velmorad::screens {

// Qt's print engine submits the job to CUPS on this thread, and CUPS keeps
// its last answer per thread: that is the answer to this job.
JobAnswer HandToPrintSystem(const std::function<bool()>& paint) {
    if (!paint()) {
        return {};
    }
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        const char* reason = cupsLastErrorString();
        std::string said = reason && *reason ? reason : "the print server refused the job";
        return {true, said, said};
    }
    return {true, {}, {}};
}

}  // namespace velmorad::screens
