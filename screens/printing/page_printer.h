#pragma once

#include <QSizeF>
#include <atomic>
#include <string>

#include "platform/failure.h"

class QImage;
class QPrinter;

namespace velmorad::screens {

// Prints the image at the given physical size at the top left of the
// printable area; false when the printer could not be started.
[[nodiscard]] bool PrintImage(const QImage& image, QSizeF inches, QPrinter& printer);

// What became of a page sent to the default printer: the failure for the
// user, and the line for standard error; both empty when it was printed.
struct PrintResult {
    Failure failure;
    std::string errorLine;
};

// Prints the image on the default printer, without a dialog. Without a
// default printer, with one that cannot be started or whose print server
// refuses the job, nothing is printed; nor when the caller has given up by
// the time the printer is known. Runs on any thread, one page at a time per
// thread: the print server's answer is kept per thread.
[[nodiscard]] PrintResult PrintOnDefaultPrinter(const QImage& image, QSizeF inches,
                                                const std::atomic<bool>& givenUp);

}  // namespace velmorad::screens
