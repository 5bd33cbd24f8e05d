#pragma once

#include <QMenuBar>

class QAction;

namespace velmorad::screens {

// A screen's menu bar as the keyboard reaches it: a lone Alt or F10 selects
// it with the focus on its landing title, drawn highlighted; Left and Right
// move between the titles, Return, Enter or Space chooses one, and Escape,
// Alt or F10 again leave it with the focus back where it was.
class MenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit MenuBar(QWidget* parent);

    // The title a lone Alt or F10 selects; nullptr: the first.
    void setLandingTitle(QAction* title) { landing_ = title; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    void toggleKeyboardSelection();

    QAction* landing_ = nullptr;
};

}  // namespace velmorad::screens
