#include "kit/caption_font.h"

#include <QFont>
#include <QString>

namespace velmorad::screens {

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

QFont CaptionFont(double points) {
    QFont font(CaptionFace());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points > 0 ? points : kDefaultPointSize);
    return font;
}

}  // namespace velmorad::screens
