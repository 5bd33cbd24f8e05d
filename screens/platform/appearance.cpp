#include "platform/appearance.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "kit/caption_font.h"
#include "platform/window_system.h"

namespace velmorad::screens {
namespace {

struct RoleColours {
    QPalette::ColorRole role;
    QRgb enabled;  // active and inactive windows alike
    QRgb disabled;
};

// A light grey look, written out rather than taken from the style: Qt's
// styles derive their standard palette from the desktop's theme.
constexpr RoleColours kPalette[] = {
    {QPalette::WindowText, 0xff000000, 0xffbebebe},
    {QPalette::Button, 0xffefefef, 0xffefefef},
    {QPalette::Light, 0xffffffff, 0xffffffff},
    {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
    {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text, 0xff000000, 0xffbebebe},
    {QPalette::BrightText, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText, 0xff000000, 0xffbebebe},
    {QPalette::Base, 0xffffffff, 0xffefefef},
    {QPalette::Window, 0xffefefef, 0xffefefef},
    {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
    {QPalette::Highlight, 0xff308cc6, 0xff919191},
    {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
    {QPalette::Link, 0xff0000ff, 0xff0000ff},
    {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
    {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText, 0xff000000, 0xff000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000},
};

// Platform themes set the application's font, palette, style or class
// fonts (QApplication::setFont(font, "QPushButton")) after the application
// is made, and again on every theme change. Whatever reaches the widgets
// that is not the pinned look is put back once the change has been handled.
class AppearancePin : public QObject {
public:
    explicit AppearancePin(QApplication& app) : QObject(&app) {
        pin();
        app.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ApplicationFontChange:
            case QEvent::ApplicationPaletteChange:
            case QEvent::StyleChange:
            case QEvent::ThemeChange:
                if (!queued_ && !pinned(watched)) {
                    queued_ = true;
                    QMetaObject::invokeMethod(
                        this, [this] { pin(); }, Qt::QueuedConnection);
                }
                break;
            default:
                break;
        }
        return false;
    }

private:
    [[nodiscard]] bool pinned(QObject* watched) const {
        const auto* widget = qobject_cast<QWidget*>(watched);
        return QApplication::style() == style_ && QApplication::font(widget) == font_ &&
               QApplication::palette(widget) == palette_ && qApp->styleSheet().isEmpty();
    }

    void pin() {
        queued_ = false;
        if (QApplication::style() != style_) {
            style_ = QStyleFactory::create(QStringLiteral("Fusion"));
            QApplication::setStyle(style_);
        }
        qApp->setStyleSheet(QString());
        // The application's font drops every class-specific font; its
        // palette drops the class-specific palettes only when it changes.
        QApplication::setPalette(QPalette(Qt::gray));
        QApplication::setPalette(palette_);
        QApplication::setFont(font_);
        // Qt tells the windows later, and a window whose own font or palette
        // did not change tells none of its controls: each is told now.
        for (QWidget* widget : QApplication::allWidgets()) {
            for (const QEvent::Type type :
                 {QEvent::ApplicationFontChange, QEvent::ApplicationPaletteChange}) {
                QEvent change(type);
                QCoreApplication::sendEvent(widget, &change);
            }
        }
    }

    QPointer<QStyle> style_;
    const QFont font_ = CaptionFont(0);
    const QPalette palette_ = PinnedPalette();
    bool queued_ = false;
};

}  // namespace

QPalette PinnedPalette() {
    QPalette palette;
    for (const RoleColours& colours : kPalette) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, colours.role, QColor::fromRgba(colours.enabled));
        }
        palette.setColor(QPalette::Disabled, colours.role, QColor::fromRgba(colours.disabled));
    }
    return palette;
}

void PrepareApplication() {
    // Themes that honour this (qt6ct does) leave fonts, palette and style alone.
    QGuiApplication::setDesktopSettingsAware(false);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
#ifdef Q_OS_WIN
        // Qt's own FreeType rasteriser places glyphs at the faces' design
        // widths, as on Linux, where GDI rounds each to whole pixels and
        // narrows the small captions.
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("windows:fontengine=freetype"));
#else
        // A Wayland session without the Wayland plugin, or an X11 one
        // without a server, would otherwise end before any window.
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                       ? QByteArrayLiteral("xcb;wayland")
                                       : QByteArrayLiteral("wayland;xcb"));
#endif
    }
}

void ApplyAppearance(QApplication& app) {
    // Metric-compatible faces first, so that captions keep the widths they
    // were laid out for.
    QFont::insertSubstitutions(CaptionFace(),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    new AppearancePin(app);
    // The flow ends the program itself; hiding the last screen must not.
    app.setQuitOnLastWindowClosed(false);
}

}  // namespace velmorad::screens
