#pragma once

#include <QString>
#include <Qt>

namespace velmorad::screens {

// What the screens' windows and captions need to look alike on every window
// system; each system's file gives all of it.

// The face the captions are set in: the face they were laid out with, or
// where the system has it only as bitmaps, the face whose metrics its
// stand-ins share.
[[nodiscard]] QString CaptionFace();

// The frame's mark that keeps a fixed-size window from being maximised,
// where the window system would otherwise offer it; none where it does not.
[[nodiscard]] Qt::WindowFlags FixedSizeFrameHint();

}  // namespace velmorad::screens
