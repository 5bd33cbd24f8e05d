#pragma once

#include <QRadioButton>

namespace velmorad::screens {

// One button of an option pair that can also show neither option selected.
// Qt's auto-exclusive radio buttons cannot be cleared once one is checked, so
// the pair is exclusive by the screen's own handlers instead; a click always
// selects, it never clears.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    OptionButton(const QString& text, QWidget* parent);

protected:
    void nextCheckState() override;
};

}  // namespace velmorad::screens
