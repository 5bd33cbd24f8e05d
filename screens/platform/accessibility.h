#pragma once

#include <QWidget>

namespace velmorad::screens {

// Gives the program's own controls the roles a screen reader expects:
// pictures are graphics, an option frame is a group, the opening screen is a
// dialog (read out with its warning when it appears), the missing-data
// notice is an alert, and a menu title is named by its caption without the
// blanks that place it. Call once, after the QApplication is made.
void InstallAccessibleRoles();

// Words for screen readers that leave the focus where it is: a notification
// of the window that is never drawn, read out each time it is given words.
class Announcement : public QWidget {
    Q_OBJECT
public:
    explicit Announcement(QWidget* window);

    void announce(const QString& words);
};

}  // namespace velmorad::screens
