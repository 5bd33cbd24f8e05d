/*
 * Turns a plain Return or Enter into a click and leaves other keys to QPushButton.
 */
#include "kit/command_button.h"

#include <QKeyEvent>

namespace velmorad::screens {

CommandButton::CommandButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(false);
    setDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that bit is masked out; Ctrl+Return still goes
    // to QPushButton.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // A key held down presses the button once.
    if (!event->isAutoRepeat()) {
        click();
    }
}

}  // namespace velmorad::screens
