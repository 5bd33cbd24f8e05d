#pragma once

#include <QSizeF>
#include <functional>

#include "platform/failure.h"

class QWidget;

namespace velmorad::screens {

// The physical size of a screen's client area, in inches, as its twips say.
[[nodiscard]] QSizeF PhysicalSize(const QWidget& client);

// How long a print may wait for the print server before the user is told.
inline constexpr int kPrintAnswerSeconds = 5;

// Prints the client area as it looks now on the default printer, without a
// dialog. The page is printed on a thread of its own, which opens the
// printing module at the first print, so that neither loading what prints
// nor a print server that does not answer holds a screen. `told` runs later
// on the screens' thread, while the client lives, with what became of the
// page: nothing when it was printed; the failure, with one line on standard
// error, when it was not (no default printer, one that cannot be started or
// refuses the job, no printing module, or no answer within
// kPrintAnswerSeconds, after which the page is not printed even if the
// server answers).
void PrintOnDefaultPrinter(QWidget& client, std::function<void(const Failure&)> told);

// Waits up to the given time for pages still being printed; false when some
// are still waiting for their print server.
[[nodiscard]] bool FinishPrints(int milliseconds);

}  // namespace velmorad::screens
