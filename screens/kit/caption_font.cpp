#include "kit/caption_font.h"

#include <QFont>
#include <QString>

#include "platform/window_system.h"

namespace velmorad::screens {

QFont CaptionFont(double points) {
    QFont font(CaptionFace());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points > 0 ? points : kDefaultPointSize);
    return font;
}

}  // namespace velmorad::screens
