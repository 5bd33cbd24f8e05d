#include "kit/caption_font.h"
#include "platform/window_system.h"

namespace velmorad::screens {

QString CaptionFace() {
    return QString::fromLatin1(kCaptionFamily);
}

// X11's and Wayland's window managers honour a fixed size by themselves.
Qt::WindowFlags FixedSizeFrameHint() {
    return {};
}

}  // namespace velmorad::screens
