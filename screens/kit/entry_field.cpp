#include "kit/entry_field.h"

#include <QKeyEvent>

namespace velmorad::screens {
namespace {

// The keypad's decimal key, whatever the layout makes of it: X11 names it
// KP_Separator (a comma) or KP_Decimal (a point), Windows VK_DECIMAL with the
// layout's separator as its text.
bool IsKeypadDecimal(const QKeyEvent& event) {
    if (!event.modifiers().testFlag(Qt::KeypadModifier)) {
        return false;
    }
    const QString text = event.text();
    return event.key() == Qt::Key_Comma || event.key() == Qt::Key_Period ||
           text == QLatin1String(",") || text == QLatin1String(".");
}

}  // namespace

EntryField::EntryField(QWidget* parent) : QLineEdit(parent) {}

void EntryField::keyPressEvent(QKeyEvent* event) {
    if (!IsKeypadDecimal(*event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent point(event->type(), Qt::Key_Period, event->modifiers(), QStringLiteral("."),
                    event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QLineEdit::keyPressEvent(&point);
    event->setAccepted(point.isAccepted());
}

}  // namespace velmorad::screens
