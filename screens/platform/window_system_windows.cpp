#include "platform/window_system.h"

namespace velmorad::screens {

// Windows has the captions' face only as bitmaps of a few sizes, which draw
// unlike the scalable faces the captions were fitted with; Arial is the face
// whose metrics Linux's stand-in shares, so the screens look alike.
QString CaptionFace() {
    return QStringLiteral("Arial");
}

// Windows lets a frame with a sizing border be maximised, whatever its fixed
// size; Wine's window managers do likewise.
Qt::WindowFlags FixedSizeFrameHint() {
    return Qt::MSWindowsFixedSizeDialogHint;
}

}  // namespace velmorad::screens
