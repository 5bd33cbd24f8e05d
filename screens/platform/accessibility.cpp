/*
 * Answers Qt's requests for accessible interfaces through one factory. Qt passes an object with
 * its class name, then with each base class name, until an interface comes back; null lets that
 * search go on. Widgets get Qt's standard interface under another role, while a menu bar's action
 * gets an interface written here, which looks up its bar at each query. An announcement instead
 * starts from the program: it stores its words as its name and sends an event.
 */
#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenuBar>
#include <QPointer>

#include "kit/option_button.h"
#include "kit/picture_box.h"
#include "kit/screen_window.h"

namespace velmorad::screens {
namespace {

// The menu bar that shows the action as one of its titles, if any.
QMenuBar* MenuBarOf(const QAction& action) {
    // Other owners, such as menus, are skipped; with several menu bars the first one wins.
    for (QObject* owner : action.associatedObjects()) {
        if (auto* menuBar = qobject_cast<QMenuBar*>(owner)) {
            return menuBar;
        }
    }
    return nullptr;
}

// A title of a menu bar without a submenu. Qt's own item is named by the
// whole caption, blanks included.
class AccessibleMenuTitle : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit AccessibleMenuTitle(QAction* action) : action_(action) {}

    // Turns false once the action is deleted, which clears the QPointer, or is taken off its menu
    // bar.
    [[nodiscard]] bool isValid() const override { return action_ && MenuBarOf(*action_); }
    [[nodiscard]] QObject* object() const override { return action_; }
    [[nodiscard]] QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override {
        return nullptr;
    }
    [[nodiscard]] QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(bar());
    }
    [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override {
        return -1;
    }
    [[nodiscard]] QString text(QAccessible::Text type) const override {
        return type == QAccessible::Name ? action_->text().trimmed() : QString();
    }
    void setText(QAccessible::Text /*type*/, const QString& /*text*/) override {}
    [[nodiscard]] QRect rect() const override {
        const QMenuBar* menuBar = bar();
        // The geometry is relative to the bar, but screen readers expect screen coordinates: a
        // title at (40, 0) in a bar at (200, 100) is reported at (240, 100).
        return menuBar->actionGeometry(action_).translated(menuBar->mapToGlobal(QPoint(0, 0)));
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::MenuItem; }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !bar()->isVisible();
        state.focused = bar()->activeAction() == action_;
        state.focusable = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters because the result is a void pointer: the action base lies at another
        // address than the object's start.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            action_->trigger();
        }
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString& /*name*/) const override {
        return {};
    }

private:
    [[nodiscard]] QMenuBar* bar() const { return MenuBarOf(*action_); }

    QPointer<QAction> action_;
};

QAccessibleInterface* Roles(const QString& key, QObject* object) {
    // Class names from the meta-object include the namespace, as Qt's key does; a bare
    // "PictureBox" would not match.
    if (key == QLatin1String(PictureBox::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    }
    if (key == QLatin1String(OptionFrame::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    }
    if (key == QLatin1String(Announcement::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    }
    // A screen is heard as its frame says.
    if (const auto* window = qobject_cast<ScreenWindow*>(object)) {
        // Screens are matched by cast, not by key, so a derived screen is caught under its own
        // class name. A plain window ends at the null below and keeps Qt's interface.
        switch (window->heardAs()) {
            case HeardAs::Window:
                break;
            case HeardAs::Dialog:
                return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
            case HeardAs::Alert:
                return new QAccessibleWidget(static_cast<QWidget*>(object),
                                             QAccessible::AlertMessage);
        }
    }
    if (key == QLatin1String("QAction")) {
        auto* action = static_cast<QAction*>(object);
        if (MenuBarOf(*action)) {
            return new AccessibleMenuTitle(action);
        }
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
    // Qt asks the factory installed last first, so these roles win over those QApplication
    // brought.
    QAccessible::installFactory(Roles);
}

Announcement::Announcement(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("announcement"));
    // An explicit hide keeps the widget hidden when its window is shown.
    hide();
}

// A notification appearing is what screen readers read out unasked.
void Announcement::announce(const QString& words) {
    // The name must be set before the event, since a reader asks for it in response and would
    // otherwise get the previous words.
    setAccessibleName(words);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace velmorad::screens
