#include "kit/menu_bar.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyleOptionMenuItem>

namespace velmorad::screens {

MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent) {
    setNativeMenuBar(false);
}

// Qt's menu bar watches its window for a lone Alt, which selects it or, when
// it is selected, leaves it; F10 is handed to it as one. The events carry
// the modifiers held before each, as a keyboard's do (Qt turns Alt's own bit
// round for the Alt key).
void MenuBar::toggleKeyboardSelection() {
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(window(), &release);
}

// F10 reaches the window when no control of it has a use for the key, the
// menu bar included.
bool MenuBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier &&
            !key->isAutoRepeat()) {
            toggleKeyboardSelection();
            return true;
        }
    }
    return QMenuBar::eventFilter(watched, event);
}

// Selected from the keyboard, the bar puts the focus on its first title;
// from there, one step back goes round to the last, and so on to the landing
// title. Each step is heard by screen readers as the title's focus.
void MenuBar::focusInEvent(QFocusEvent* event) {
    QMenuBar::focusInEvent(event);
    if (event->reason() != Qt::MenuBarFocusReason || !landing_) {
        return;
    }
    for (qsizetype steps = actions().size();
         activeAction() && activeAction() != landing_ && steps > 0; --steps) {
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        keyPressEvent(&back);
    }
}

// The style draws a title highlighted only while its menu is open; the title
// the keyboard is on is drawn so too, or nothing would show where it is.
void MenuBar::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenuBar::initStyleOption(option, action);
    if (hasFocus() && option->state.testFlag(QStyle::State_Selected)) {
        option->state |= QStyle::State_Sunken;
    }
}

}  // namespace velmorad::screens
