#include "kit/screen_window.h"

#include <QAccessible>
#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include "kit/menu_bar.h"
#include "platform/window_system.h"

namespace velmorad::screens {
namespace {

// The menu bar has no right-aligned titles, so blanks place Help: two blank
// titles of 40 and Help's own 36 leading blanks put it at the right end of
// the bar, where its users have always found it.
const QString kBlankTitle(40, QLatin1Char(' '));

QString HelpCaption() {
    return QString(36, QLatin1Char(' ')) + QStringLiteral("Help");
}

// Qt's X11, Wayland and Windows windows replace an empty title with the
// program's name; a lone zero-width space is a title that shows nothing.
QString ShownTitle(const char* title) {
    QString text = QString::fromUtf8(title);
    const QString platform = QGuiApplication::platformName();
    if (text.isEmpty() &&
        (platform == QLatin1String("xcb") || platform == QLatin1String("windows") ||
         platform.startsWith(QLatin1String("wayland")))) {
        text = QString(QChar(0x200B));
    }
    return text;
}

// A frame that can be closed but neither resized nor maximised; a screen's
// can be minimised too, a notice's not, as a dialog's cannot.
constexpr Qt::WindowFlags kNoticeFrame = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags kScreenFrame = kNoticeFrame | Qt::WindowMinimizeButtonHint;

Qt::WindowFlags FrameFlags(const WindowFrame& frame) {
    const Qt::WindowFlags flags =
        (frame.heardAs == HeardAs::Alert ? kNoticeFrame : kScreenFrame) | FixedSizeFrameHint();
    return frame.dialog ? (flags & ~Qt::WindowType_Mask) | Qt::Dialog : flags;
}

QAction* AddTitle(QMenuBar* bar, const QString& caption, const char* name) {
    QAction* action = bar->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

ScreenWindow::ScreenWindow(const WindowFrame& frame)
    : client_(new QWidget(this)), heardAs_(frame.heardAs), dialog_(frame.dialog) {
    // Set before the geometry: a later change of type moves the frame, not
    // the client area, to the stated place.
    setWindowFlags(FrameFlags(frame));
    setObjectName(QString::fromLatin1(frame.name));
    setWindowTitle(ShownTitle(frame.title));
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(PixelSize(frame.client));
    setCentralWidget(client_);

    int menuHeight = 0;
    if (frame.helpTitle) {
        auto* bar = new MenuBar(this);
        AddTitle(bar, kBlankTitle, "a");
        AddTitle(bar, kBlankTitle, "b");
        help_ = AddTitle(bar, HelpCaption(), frame.helpTitle);
        // The one title that does something is where the keyboard lands.
        bar->setLandingTitle(help_);
        setMenuBar(bar);
        menuHeight = bar->sizeHint().height();
    }
    // Qt's geometry of a top-level window is its inside, menu bar included.
    const QRect clientArea = ToPixels(frame.client);
    setFixedSize(clientArea.width(), clientArea.height() + menuHeight);
    setGeometry(PlacedInAvailableArea({clientArea.x(), clientArea.y() - menuHeight,
                                       clientArea.width(), clientArea.height() + menuHeight}));
}

void ScreenWindow::display() {
    show();
    raise();
    activateWindow();
}

void ScreenWindow::keepAbove(ScreenWindow& owner) {
    // Both windows must exist for the window system to tie them.
    winId();
    owner.winId();
    windowHandle()->setTransientParent(owner.windowHandle());
}

void ScreenWindow::closeEvent(QCloseEvent* event) {
    // Screens are only ever hidden; the flow decides what a user's close means.
    // A Wayland compositor's close comes through QWindow::close(), which is not
    // marked spontaneous, so the mark cannot tell it from the program's own.
    // Only a screen on display can be closed by the user; every close on the
    // way out finds the screens hidden, and so never re-runs a screen's action.
    event->ignore();
    if (isVisible()) {
        Q_EMIT frameClosed();
    }
}

// Escape closes a dialog as its frame's close does; on the other screens it
// does nothing. It reaches the window when the focused control has no use for it.
void ScreenWindow::keyPressEvent(QKeyEvent* event) {
    if (dialog_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Q_EMIT frameClosed();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void ScreenWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (heardAs_ == HeardAs::Alert) {
        QAccessibleEvent shown(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&shown);
    }
}

}  // namespace velmorad::screens
