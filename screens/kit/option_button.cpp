#include "kit/option_button.h"

namespace velmorad::screens {

OptionFrame::OptionFrame(QWidget* parent) : QWidget(parent) {}

OptionButton::OptionButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

void OptionButton::clear() {
    // An exclusive button refuses to be cleared while it is the checked one.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}

}  // namespace velmorad::screens
