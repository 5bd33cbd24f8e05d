#pragma once

// screens/platform/: what the program asks of the system and the desktop:
// its look, screen readers, printing, the help viewer, requests to end, the
// display's end, standard error. It may use the kit's widgets; it knows no
// screen.

class QApplication;
class QPalette;

namespace velmorad::screens {

// The program's own colours, the same on every desktop.
QPalette PinnedPalette();

// Runs before the QApplication is made: the desktop's settings are not
// taken, and without a stated platform the program picks one of the session
// and falls back to the other of Wayland and X11.
void PrepareApplication();

// Pins the default font, the widget style and its palette for the whole run,
// so that no platform theme, desktop or theme change later can enlarge the
// fonts, recolour the screens or clip the fixed-size captions.
void ApplyAppearance(QApplication& app);

}  // namespace velmorad::screens
