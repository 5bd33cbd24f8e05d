#include "printing/page_printer.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/print_system.h"

namespace velmorad::screens {
namespace {

constexpr const char* kNotPrinted = "The screen was not printed: ";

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
        const NoPrinterAdvice advice = AdviceFor(WhyNoDefaultPrinter());
        return {{std::string(kNotPrinted) + advice.what, advice.remedy}, advice.errorLine};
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
    const JobAnswer answer = HandToPrintSystem([&] { return PrintImage(image, inches, printer); });
    if (!answer.started) {
        return {
            {std::string(kNotPrinted) + "the printer \"" + name + "\" could not be started.",
             "Check that the printer is switched on and connected, then press Print Form again."},
            "the printer " + name + " could not be started; the screen was not printed"};
    }
    if (answer.refused()) {
        return {{std::string(kNotPrinted) + "the printer \"" + name + "\" refused it (" +
                     answer.plain + ").",
                 "Let the printer accept jobs again in the system's printer settings, or make "
                 "another printer the default, then press Print Form again."},
                "the printer " + name + " refused the job: " + answer.reason +
                    "; the screen was not printed"};
    }
    return {};
}

}  // namespace velmorad::screens
