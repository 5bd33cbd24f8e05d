#include "platform/desktop_link.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/error_line.h"

namespace velmorad::screens {
namespace {

// The status of a run that had no display or lost it: what it saved, if
// anything, the user could not see happen.
constexpr int kEndedWithoutDisplay = 1;

// A message of Qt's, kept with what its handler needs to write it later.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

std::vector<HeldMessage>* heldMessages = nullptr;
QtMessageHandler passOn = nullptr;
std::function<void()>* onDisplayLoss = nullptr;

std::string Quoted(const QByteArray& value) {
    return '"' + value.toStdString() + '"';
}

// The display a platform of Qt's opens, in words; empty for none named.
std::string DisplayOf(const QString& platform) {
    if (platform == QLatin1String("xcb")) {
        const QByteArray name = qgetenv("DISPLAY");
        return name.isEmpty() ? "X11, but DISPLAY is not set"
                              : "the X11 display " + Quoted(name) + " (from DISPLAY)";
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        const QByteArray name = qgetenv("WAYLAND_DISPLAY");
        return name.isEmpty() ? "the Wayland display \"wayland-0\" (WAYLAND_DISPLAY is not set)"
                              : "the Wayland display " + Quoted(name) + " (from WAYLAND_DISPLAY)";
    }
    return platform.isEmpty() ? std::string() : "the platform " + Quoted(platform.toLocal8Bit());
}

// The displays that the platforms Qt is told to try would open, for the
// line that says none could be.
std::string DisplaysTried() {
    std::string tried;
    const QStringList platforms =
        QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")).split(QLatin1Char(';'));
    for (const QString& entry : platforms) {
        const std::string display = DisplayOf(entry.section(QLatin1Char(':'), 0, 0));
        if (!display.empty()) {
            tried += (tried.empty() ? "" : "; then ") + display;
        }
    }
    return tried.empty() ? "the platform's default display" : tried;
}

// Qt draws its windows in 15 bits of colour a pixel and more; on a display
// of fewer (an 8-bit one of 256 colours) they stay black and its widgets
// crash as they paint.
constexpr int kLeastDepth = 15;

// Ends the run as for no display when the one opened has too few colours.
void RefuseTooFewColours() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->depth() >= kLeastDepth) {
        return;
    }
    std::string display = DisplayOf(QGuiApplication::platformName());
    display = display.empty() ? "the display" : display;
    TellOnStandardError(display + " has " + std::to_string(screen->depth()) +
                        " bits of colour a pixel, fewer than the " + std::to_string(kLeastDepth) +
                        " the screens need, so no screen can be shown");
    std::_Exit(kEndedWithoutDisplay);
}

// While the application is made: its messages wait, and a fatal one, which
// is Qt's end for want of a display, gives way to one line of the program's.
void HoldDuringStart(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        TellOnStandardError("no display could be opened, so no screen can be shown; tried " +
                            DisplaysTried());
        std::_Exit(kEndedWithoutDisplay);
    }
    heldMessages->push_back(
        {type, context.file, context.line, context.function, context.category, text});
}

bool TellsOfDisplayLoss(const QString& text) {
    return text.startsWith(QLatin1String("The X11 connection broke")) ||
           text.startsWith(QLatin1String("The Wayland connection broke")) ||
           text.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

// How long a thread that learns of the display's end waits for the program's
// own thread to save, in case that thread is stuck on the display itself.
constexpr int kSaveWaitMilliseconds = 5000;

// Whether the action of a lost display has begun, and has finished.
std::atomic_flag lossStarted = ATOMIC_FLAG_INIT;
std::atomic<bool> lossHandled = false;

// The action, on the program's thread, unless it has begun already.
void HandleLossOnce() {
    if (!lossStarted.test_and_set()) {
        (*onDisplayLoss)();
        lossHandled = true;
    }
}

// Runs the action of a lost display once, on the program's thread: at once
// when Qt reports the loss there; when it reports it on a thread of its own
// (Wayland's event thread), handed to the event loop, with that thread
// waiting until it has run or the wait is up, whichever thread reports next.
// (A report on the program's thread during the action itself cannot wait.)
void RunDisplayLoss() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    if (QThread::currentThread() == app->thread()) {
        HandleLossOnce();
        return;
    }
    QMetaObject::invokeMethod(app, HandleLossOnce, Qt::QueuedConnection);
    constexpr int kPollMilliseconds = 10;
    for (int waited = 0; !lossHandled && waited < kSaveWaitMilliseconds;
         waited += kPollMilliseconds) {
        QThread::msleep(kPollMilliseconds);
    }
}

// Qt says that the display is gone just before it ends the process.
void WatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    passOn(type, context, text);
    if (onDisplayLoss && TellsOfDisplayLoss(text)) {
        RunDisplayLoss();
        std::_Exit(kEndedWithoutDisplay);
    }
}

}  // namespace

std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv) {
    std::vector<HeldMessage> held;
    heldMessages = &held;
    const QtMessageHandler previous = qInstallMessageHandler(HoldDuringStart);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    heldMessages = nullptr;
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(),
                                         message.category.constData());
        previous(message.type, context, message.text);
    }
    RefuseTooFewColours();
    return app;
}

void WatchDisplayLoss(std::function<void()> lost) {
    static std::function<void()> watched;
    watched = std::move(lost);
    onDisplayLoss = &watched;
    const QtMessageHandler previous = qInstallMessageHandler(WatchMessages);
    if (previous != WatchMessages) {
        passOn = previous;
    }
}

QuitRequestFilter::QuitRequestFilter(std::function<bool()> ending, QObject* parent)
    : QObject(parent), ending_(std::move(ending)) {}

bool QuitRequestFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        return ending_();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmorad::screens
