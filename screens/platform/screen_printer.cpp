#include "platform/screen_printer.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <string>

#include "kit/twips.h"
#include "platform/error_line.h"

#ifndef Q_OS_WIN
#include <cups/cups.h>
#endif

namespace velmorad::screens {
namespace {

constexpr const char* kNotPrinted = "The screen was not printed: ";

#ifdef Q_OS_WIN
// Windows' print engine hands the job to the spooler when its painter ends,
// and tells a refusal only in a warning of its own ("QWin32PrintEngine::end:
// EndDoc failed (reason)"), reporting success all the same. While one of
// these lives, the engine's warnings are kept as the reasons instead of shown.
class KeptEngineWarnings {
public:
    explicit KeptEngineWarnings(QString& reasons) {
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
        if (!text.startsWith(QLatin1String("QWin32PrintEngine::"))) {
            shown_(type, context, text);
            return;
        }
        if (!reasons_->isEmpty()) {
            reasons_->append(QLatin1String("; "));
        }
        reasons_->append(text.section(QLatin1String(": "), 1));
    }

    static inline QString* reasons_ = nullptr;
    static inline QtMessageHandler shown_ = nullptr;
};
#endif

// Why the print server refused the job just handed to it, or empty. Qt's
// print engine submits the job to CUPS on this thread and keeps no answer of
// its own, so the answer is CUPS's last one here; Windows' is the warning
// its engine gave.
std::string JobRefusal([[maybe_unused]] const QString& warnings) {
#ifdef Q_OS_WIN
    return warnings.toStdString();
#else
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        const char* reason = cupsLastErrorString();
        return reason && *reason ? reason : "the print server refused the job";
    }
    return {};
#endif
}

}  // namespace

QSizeF PhysicalSize(const QWidget& client) {
    return {ToInches(client.width()), ToInches(client.height())};
}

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

Failure PrintOnDefaultPrinter(QWidget& client) {
    // Without this check QPrinter would quietly write a PDF file instead.
    const QPrinterInfo destination = QPrinterInfo::defaultPrinter();
    if (destination.isNull()) {
        TellOnStandardError("no default printer is set up; the screen was not printed");
        return {std::string(kNotPrinted) + "no printer is set up.",
                "Add a printer in the system's settings, then press Print Form again."};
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
        started = PrintImage(client.grab().toImage(), PhysicalSize(client), printer);
    }
    if (!started) {
        TellOnStandardError("the printer " + name +
                            " could not be started; the screen was not printed");
        return {
            std::string(kNotPrinted) + "the printer \"" + name + "\" could not be started.",
            "Check that the printer is switched on and connected, then press Print Form again."};
    }
    if (const std::string refusal = JobRefusal(warnings); !refusal.empty()) {
        TellOnStandardError("the printer " + name + " refused the job: " + refusal +
                            "; the screen was not printed");
        return {
            std::string(kNotPrinted) + "the printer \"" + name + "\" refused it (" + refusal + ").",
            "Let the printer accept jobs again in the system's printer settings, or make "
            "another printer the default, then press Print Form again."};
    }
    return {};
}

}  // namespace velmorad::screens
