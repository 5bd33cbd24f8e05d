#pragma once

class QFont;

namespace velmorad::screens {

// The face every caption asks for; the desktop's sans-serif faces stand in
// for it where it is not installed.
inline constexpr const char* kCaptionFamily = "MS Sans Serif";
inline constexpr double kDefaultPointSize = 8.0;

// A caption font of the given size in points; 0 gives the program's default.
[[nodiscard]] QFont CaptionFont(double points);

}  // namespace velmorad::screens
