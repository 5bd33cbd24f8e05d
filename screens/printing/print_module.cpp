/*
 * Exports the printing library's entry point, which passes the page on and writes the outcome
 * through the caller's pointer.
 */
#include "printing/print_module.h"

#include <QImage>
#include <QtGlobal>
#include <type_traits>

// C linkage keeps the name unmangled, so it must match kPrintPageSymbol exactly; the assertion
// below checks only the type.
extern "C" Q_DECL_EXPORT void VelmoradPrintPage(const QImage* image, double widthInches,
                                                double heightInches,
                                                const std::atomic<bool>* givenUp,
                                                velmorad::screens::PrintResult* result) {
    *result = velmorad::screens::PrintOnDefaultPrinter(*image, QSizeF(widthInches, heightInches),
                                                       *givenUp);
}

// The entry point the program looks up has the type it expects.
static_assert(std::is_same_v<decltype(&VelmoradPrintPage), velmorad::screens::PrintPageFunction>);
