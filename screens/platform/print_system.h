#pragma once

#include <functional>
#include <string>

namespace velmorad::screens {

// What the print system answered to a page handed to it: whether the printer
// started, and when the job was refused, why, in the system's words for
// standard error and in plain ones for the user.
struct JobAnswer {
    bool started = false;
    std::string reason;
    std::string plain;

    [[nodiscard]] bool refused() const { return !reason.empty(); }
};

// Runs paint, which draws the page through Qt's print engine and is true when
// the printer started, and gathers the print system's answer to that job.
// Qt's engine reports success whatever the system answered, so the answer is
// taken from the system itself. One page at a time per thread.
[[nodiscard]] JobAnswer HandToPrintSystem(const std::function<bool()>& paint);

}  // namespace velmorad::screens
