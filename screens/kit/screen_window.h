#pragma once

#include <QMainWindow>

#include "kit/twips.h"

class QAction;

namespace velmorad::screens {

// What screen readers hear a screen as.
enum class HeardAs {
    Window,
    Dialog,  // a message read out with the window, before its focused control
    Alert,   // a notice read out whole each time it appears
};

// The frame of one screen: its name, title, the position and size of its
// client area, and, where it has one, the name of its menu bar's Help title.
struct WindowFrame {
    const char* name;
    const char* title;
    TwipRect client;                  // position on the display, size
    const char* helpTitle = nullptr;  // nullptr: no menu bar
    // A dialog's window, which window systems keep above the screen it is
    // tied to (keepAbove), and which Escape closes as its frame's close
    // does; it still has no widget parent.
    bool dialog = false;
    // An alert is a notice, whose frame offers no minimising.
    HeardAs heardAs = HeardAs::Window;
};

// A top-level screen of fixed layout. The client area lies below the menu
// bar; the window is sized so that the menu bar takes nothing from it.
class ScreenWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ScreenWindow(const WindowFrame& frame);

    [[nodiscard]] QWidget* client() const { return client_; }
    // The Help title of the menu bar, or nullptr on a screen without one.
    [[nodiscard]] QAction* helpAction() const { return help_; }
    [[nodiscard]] HeardAs heardAs() const { return heardAs_; }

    // Makes the screen visible, in front and active; brings a visible one forward.
    void display();

    // Ties this window to the owner's, as a dialog is to its main window: the
    // window system keeps it above the owner and places it over it. The two
    // stay separate screens, neither the other's widget parent.
    void keepAbove(ScreenWindow& owner);

Q_SIGNALS:
    // The user closed the window through its frame or system menu.
    void frameClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* client_;
    QAction* help_ = nullptr;
    HeardAs heardAs_;
    bool dialog_;
};

}  // namespace velmorad::screens
