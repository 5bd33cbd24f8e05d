#pragma once

class QWidget;

namespace velmorad::screens {

// Gives the program's own controls the roles a screen reader expects:
// pictures are graphics, an option frame is a group, the missing-data
// notice is an alert, and a menu title is named by its caption without the
// blanks that place it. Call once, after the QApplication is made.
void InstallAccessibleRoles();

// Tells screen readers to announce the window as an alert.
void AnnounceAlert(QWidget& window);

}  // namespace velmorad::screens
