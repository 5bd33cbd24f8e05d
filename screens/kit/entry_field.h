#pragma once

#include <QLineEdit>

namespace velmorad::screens {

// An entry field whose keypad decimal key types the decimal point on every
// keyboard layout. Many layouts (German, French and others) give that key a
// comma, which the numbers' reading takes as the end of the number; a comma
// typed on the main keyboard stays a comma.
class EntryField : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryField(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace velmorad::screens
