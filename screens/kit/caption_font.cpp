#include "kit/caption_font.h"

#include <QFont>
#include <QString>

#include "kit/twips.h"
#include "platform/window_system.h"

namespace velmorad::screens {

QFont CaptionFont(double points) {
    QFont font(CaptionFace());
    font.setStyleHint(QFont::SansSerif);
    // Drawn at the layout's scale, as the boxes the captions fit are.
    font.setPointSizeF((points > 0 ? points : kDefaultPointSize) * LayoutScale());
    return font;
}

}  // namespace velmorad::screens
