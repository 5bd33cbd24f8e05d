#pragma once

#include <functional>
#include <span>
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

// Why no default printer was found, as the print system tells it when
// asked again: it has none set up, its server (or spooler) is not running,
// or it cannot be reached.
enum class NoPrinter { NoneSetUp, ServerNotRunning, ServerUnreachable };

struct NoPrinterCause {
    NoPrinter kind = NoPrinter::NoneSetUp;
    std::string reason;  // the system's own words; empty when it answered
};

// The words for a cause: what the notice tells (after "The screen was not
// printed: "), what the user can do, and the line for standard error.
struct NoPrinterAdvice {
    std::string what;
    std::string remedy;
    std::string errorLine;
};

// One row of a system's table from cause to advice; the reason, where the
// system gave one, follows what and the line in parentheses.
struct NoPrinterRow {
    NoPrinter kind;
    const char* what;
    const char* remedy;
    const char* line;
};

// Each system's one table, a row for each kind of cause.
[[nodiscard]] std::span<const NoPrinterRow> NoPrinterRows();

// Asks the print system why it has no default printer for the page.
[[nodiscard]] NoPrinterCause WhyNoDefaultPrinter();

// The kind of cause that the system's error code (errno; on Windows the
// system's error code) of the failed call to the print server gives.
[[nodiscard]] NoPrinter NoPrinterOfError(int error);

[[nodiscard]] NoPrinterAdvice AdviceFor(const NoPrinterCause& cause);

// Runs paint, which draws the page through Qt's print engine and is true when
// the printer started, and gathers the print system's answer to that job.
// Qt's engine reports success whatever the system answered, so the answer is
// taken from the system itself. One page at a time per thread.
[[nodiscard]] JobAnswer HandToPrintSystem(const std::function<bool()>& paint);

}  // namespace velmorad::screens
