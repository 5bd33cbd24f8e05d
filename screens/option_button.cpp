/*
 * Keeps a clicked radio button checked: with auto-exclusion off, Qt's default step would toggle
 * it.
 */
#include "option_button.h"

namespace velmorad::screens {

OptionButton::OptionButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    setAutoExclusive(false);
}

void OptionButton::nextCheckState() {
    setChecked(true);
}

}  // namespace velmorad::screens
