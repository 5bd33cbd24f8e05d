#include "printing/page_printer.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#ifdef Q_OS_WIN
#include <mutex>
#else
#include <cups/cups.h>
#endif

namespace velmorad::screens {
namespace {

constexpr const char* kNotPrinted = "The screen was not printed: ";

// Why the print server refused the job, in the server's words for standard
// error and in plain ones for the user.
struct Refusal {
    std::string reason;
    std::string plain;

    [[nodiscard]] bool refused() const { return !reason.empty(); }
};

#ifdef Q_OS_WIN
// Windows' print engine hands the job to the spooler when its painter ends,
// and tells a refusal only in a warning of its own ("QWin32PrintEngine::end:
// EndDoc failed (reason)"), reporting success all the same. While one of
// these lives, the engine's warnings are kept as the reasons instead of
// shown; the handler is the process's, so one page is printed at a time.
class KeptEngineWarnings {
public:
    explicit KeptEngineWarnings(QString& reasons) : lock_(printing_) {
        reasons_ = &reasons;
        shown_ = qInstallMessageHandler(Keep);
    }
    ~KeptEngineWarnings() {
        qInstallMessageHandler(shown_);
        reasons_ = nullptr;
    }
    KeptEngineWarnings(const KeptEngineWarnings&) = delete;
    KeptEngineWarnings& operator=(const KeptEngineWarnings&) = delete;

private:
    static void Keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.startsWith(QLatin1String("QWin32PrintEngine::")) || !reasons_) {
            shown_(type, context, text);
            return;
        }
        if (!reasons_->isEmpty()) {
            reasons_->append(QLatin1String("; "));
        }
        reasons_->append(text.section(QLatin1String(": "), 1));
    }

    std::lock_guard<std::mutex> lock_;
    static inline std::mutex printing_;
    static inline QString* reasons_ = nullptr;
    static inline QtMessageHandler shown_ = nullptr;
};

// The engine names the spooler call that failed ("EndDoc failed (Invalid
// handle.)"); the user is told which step of the job it was.
std::string PlainWindowsRefusal(const QString& reasons) {
    if (reasons.contains(QLatin1String("StartDoc"))) {
        return "Windows' print spooler did not start the job";
    }
    if (reasons.contains(QLatin1String("Page"))) {
        return "Windows' print spooler did not take the page";
    }
    return "Windows' print spooler did not take the job";
}
#endif

// Why the print server refused the job just handed to it, or nothing. Qt's
// print engine submits the job to CUPS on this thread and keeps no answer of
// its own, so the answer is CUPS's last one here; Windows' is the warning
// its engine gave.
Refusal JobRefusal([[maybe_unused]] const QString& warnings) {
#ifdef Q_OS_WIN
    if (warnings.isEmpty()) {
        return {};
    }
    return {warnings.toStdString(), PlainWindowsRefusal(warnings)};
#else
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        const char* reason = cupsLastErrorString();
        std::string said = reason && *reason ? reason : "the print server refused the job";
        return {said, said};
    }
    return {};
#endif
}

}  // namespace

bool PrintImage(const QImage& image, QSizeF inches, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // The printer has its own resolution: size the image in its dots.
    const double dotsPerInch = printer.resolution();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, inches.width() * dotsPerInch, inches.height() * dotsPerInch),
                      image);
    return painter.end();
}

PrintResult PrintOnDefaultPrinter(const QImage& image, QSizeF inches,
                                  const std::atomic<bool>& givenUp) {
    // Without this check QPrinter would quietly write a PDF file instead.
    const QPrinterInfo destination = QPrinterInfo::defaultPrinter();
    if (destination.isNull()) {
        return {{std::string(kNotPrinted) + "no printer is set up.",
                 "Add a printer in the system's settings, then press Print Form again."},
                "no default printer is set up; the screen was not printed"};
    }
    // A print server slow to name the printer may have been given up on: the
    // user has been told that nothing is printed.
    if (givenUp) {
        return {};
    }
    const std::string name = destination.printerName().toStdString();
    QPrinter printer(destination, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Brenwick Crosstalk Calculator"));
    // The same page on every system: Qt's page on Linux has the form 10 pt
    // from the paper's corner, where Windows' printers start at their
    // smallest margins, which may be none.
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Point);
    QString warnings;
    bool started = false;
    {
#ifdef Q_OS_WIN
        const KeptEngineWarnings kept(warnings);
#endif
        started = PrintImage(image, inches, printer);
    }
    if (!started) {
        return {
            {std::string(kNotPrinted) + "the printer \"" + name + "\" could not be started.",
             "Check that the printer is switched on and connected, then press Print Form again."},
            "the printer " + name + " could not be started; the screen was not printed"};
    }
    if (const Refusal refusal = JobRefusal(warnings); refusal.refused()) {
        return {{std::string(kNotPrinted) + "the printer \"" + name + "\" refused it (" +
                     refusal.plain + ").",
                 "Let the printer accept jobs again in the system's printer settings, or make "
                 "another printer the default, then press Print Form again."},
                "the printer " + name + " refused the job: " + refusal.reason +
                    "; the screen was not printed"};
    }
    return {};
}

}  // namespace velmorad::screens
