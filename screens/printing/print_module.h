#pragma once

// The printing module: what prints a page (QtPrintSupport and, on Linux,
// CUPS) lives in a library of its own that the program opens at its first
// print, so that a run that never prints loads none of it. Both sides are
// built together, so C++ values pass between them.

#include "printing/page_printer.h"

class QImage;

namespace velmorad::screens {

// The module's one entry point: PrintOnDefaultPrinter, into *result.
using PrintPageFunction = void (*)(const QImage* image, double widthInches, double heightInches,
                                   const std::atomic<bool>* givenUp, PrintResult* result);
inline constexpr const char* kPrintPageSymbol = "VelmoradPrintPage";

}  // namespace velmorad::screens
