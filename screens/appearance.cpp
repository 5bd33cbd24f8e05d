#include "appearance.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

namespace velmorad::screens {
namespace {

QString CaptionFace() {
#ifdef Q_OS_WIN
    // Windows has the face only as bitmaps of a few sizes, which draw unlike
    // the scalable faces the captions were fitted with; Arial is the face
    // whose metrics Linux's stand-in shares, so the screens look alike.
    return QStringLiteral("Arial");
#else
    return QString::fromLatin1(kCaptionFamily);
#endif
}

}  // namespace

QFont CaptionFont(double points) {
    QFont font(CaptionFace());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points > 0 ? points : kDefaultPointSize);
    return font;
}

void ApplyAppearance(QApplication& app) {
    // Metric-compatible faces first, so that captions keep the widths they
    // were laid out for.
    QFont::insertSubstitutions(CaptionFace(),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(CaptionFont(0));
    // The flow ends the program itself; hiding the last screen must not.
    app.setQuitOnLastWindowClosed(false);
}

}  // namespace velmorad::screens
