#pragma once

#include <QRadioButton>
#include <QWidget>

namespace velmorad::screens {

// The container of an option pair; screen readers hear it as a group.
class OptionFrame : public QWidget {
    Q_OBJECT
public:
    explicit OptionFrame(QWidget* parent);
};

// One button of an option pair, exclusive with the other buttons of its
// frame as Qt's radio buttons are (arrow keys select within the pair), that
// can also be cleared, so that the pair can show neither option selected.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    OptionButton(const QString& text, QWidget* parent);

    // Clears this button alone; the other keeps its state.
    void clear();
};

}  // namespace velmorad::screens
