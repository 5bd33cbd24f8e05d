#pragma once

namespace velmorad::screens {

// Gives the program's own controls the roles a screen reader expects:
// pictures are graphics, an option frame is a group, the missing-data
// notice is an alert, and a menu title is named by its caption without the
// blanks that place it. Call once, after the QApplication is made.
void InstallAccessibleRoles();

}  // namespace velmorad::screens
