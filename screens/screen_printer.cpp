#include "screen_printer.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <iostream>

#include "twips.h"

namespace velmorad::screens {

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

void PrintOnDefaultPrinter(QWidget& client) {
    // Without this check QPrinter would quietly write a PDF file instead.
    const QPrinterInfo destination = QPrinterInfo::defaultPrinter();
    if (destination.isNull()) {
        std::cerr << "velmorad: no default printer is set up; the screen was not printed\n";
        return;
    }
    QPrinter printer(destination, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Brenwick Crosstalk Calculator"));
    // The same page on every system: Qt's page on Linux has the form 10 pt
    // from the paper's corner, where Windows' printers start at their
    // smallest margins, which may be none.
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Point);
    if (!PrintImage(client.grab().toImage(), PhysicalSize(client), printer)) {
        std::cerr << "velmorad: the printer " << destination.printerName().toStdString()
                  << " could not be started; the screen was not printed\n";
    }
}

}  // namespace velmorad::screens
