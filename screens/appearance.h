#pragma once

class QApplication;
class QFont;

namespace velmorad::screens {

// The face every caption asks for; the desktop's sans-serif faces stand in
// for it where it is not installed.
inline constexpr const char* kCaptionFamily = "MS Sans Serif";
inline constexpr double kDefaultPointSize = 8.0;

// A caption font of the given size in points; 0 gives the program's default.
QFont CaptionFont(double points);

// Pins the default font, the widget style and its palette, so that a desktop
// theme cannot enlarge the fonts and clip the fixed-size captions.
void ApplyAppearance(QApplication& app);

}  // namespace velmorad::screens
