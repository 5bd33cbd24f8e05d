#pragma once

#include <QSizeF>

#include "platform/failure.h"

class QImage;
class QPrinter;
class QWidget;

namespace velmorad::screens {

// The physical size of a screen's client area, in inches, as its twips say.
[[nodiscard]] QSizeF PhysicalSize(const QWidget& client);

// Prints the image at the given physical size at the top left of the
// printable area; false when the printer could not be started.
[[nodiscard]] bool PrintImage(const QImage& image, QSizeF inches, QPrinter& printer);

// Prints the client area as it looks now on the default printer, without a
// dialog. Without a default printer, with one that cannot be started or whose
// print server refuses the job, nothing is printed: one line on standard
// error says so, and the failure is returned for the user.
[[nodiscard]] Failure PrintOnDefaultPrinter(QWidget& client);

}  // namespace velmorad::screens
