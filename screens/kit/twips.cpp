/*
 * Supplies the display density by which twips become pixels.
 */
#include "kit/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace velmorad::screens {

double DisplayDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 1440 / 15 = 96.
    return screen ? screen->logicalDotsPerInchY() : kTwipsPerInch / kTwipsPerPixel;
}

}  // namespace velmorad::screens
