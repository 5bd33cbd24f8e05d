#pragma once

#include <QPushButton>

namespace velmorad::screens {

// A command button that Return and the keypad's Enter press while it has the
// focus, as Space does. It is never a default button: the keys press nothing
// while the focus is elsewhere, in an entry field for one.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    CommandButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace velmorad::screens
