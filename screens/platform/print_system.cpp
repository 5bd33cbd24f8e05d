/*
 * Joins the platform's table row for a cause with the system's own reason into the finished advice
 * texts.
 */
#include "platform/print_system.h"

#include <algorithm>

namespace velmorad::screens {

NoPrinterAdvice AdviceFor(const NoPrinterCause& cause) {
    const std::span<const NoPrinterRow> rows = NoPrinterRows();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&cause](const NoPrinterRow& r) { return r.kind == cause.kind; });
    // A kind without a row yields three empty strings.
    if (row == rows.end()) {
        return {};
    }
    // The table's texts carry no final period, so the reason fits in before it: "no printer is set
    // up" becomes "no printer is set up (reason)."
    const std::string reason = cause.reason.empty() ? "" : " (" + cause.reason + ")";
    return {row->what + reason + ".", row->remedy,
            row->line + reason + "; the screen was not printed"};
}

}  // namespace velmorad::screens
