// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/switch_item_accessible.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWindow>

namespace {

// Marks the actions that SwitchAccessible answers for; other actions get null from it.
constexpr const char* kSwitchProperty = "pmSwitch";

// The item's text without its mnemonic markers ("&&" stands for "&").
QString Spoken(QString text) {
    QString spoken;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the marker and takes the next character as it stands: "&Wrap && fill" becomes
        // "Wrap & fill". An ampersand at the very end has nothing to mark and is kept.
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        spoken += text[i];
    }
    return spoken;
}

// Presents one menu action as a check box without children. Everything is read from the action and
// its menu at the time of asking, so no copy of the checked state has to be kept in step.
class SwitchItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit SwitchItemAccessible(QAction* action) : action_(action) {}

    // Qt may hold this object longer than the action lives, or the action may have left its menu;
    // either makes it invalid.
    bool isValid() const override { return action_ && menu(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return menu() ? menu()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && action_ ? Spoken(action_->text()) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::CheckBox; }

    QRect rect() const override {
        const QMenu* m = menu();
        if (!m || !action_) return {};
        // actionGeometry() is relative to the menu, while accessibility wants screen coordinates.
        return m->actionGeometry(action_).translated(m->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        const QMenu* m = menu();
        if (!m || !action_) return s;
        s.checkable = true;
        s.checked = action_->isChecked();
        s.disabled = !action_->isEnabled();
        // An item of a closed menu counts as invisible even when the action itself is visible.
        s.invisible = !m->isVisible() || !action_->isVisible();
        s.focused = m->activeAction() == action_;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override {
        // A press is accepted as well as the advertised toggle. trigger() takes the same path as a
        // user's choice, so the program's handler runs; a disabled item ignores both.
        if (action_ && action_->isEnabled() && (name == toggleAction() || name == pressAction())) action_->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenu* menu() const {
        if (!action_) return nullptr;
        // An action can be attached to several objects; the first menu among them supplies parent,
        // window and geometry.
        for (QObject* o : action_->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o)) return m;
        return nullptr;
    }

    // Turns null when the action is deleted, which the checks above rely on.
    QPointer<QAction> action_;
};

// Qt asks the factories with the name of each class of the object in turn.
QAccessibleInterface* SwitchAccessible(const QString& className, QObject* object) {
    // Null leaves the object to Qt's other factories. The class name is compared first, which also
    // makes the cast below valid.
    if (className != QLatin1String("QAction") || !object || !object->property(kSwitchProperty).toBool()) return nullptr;
    return new SwitchItemAccessible(static_cast<QAction*>(object));
}

}  // namespace

void AnnounceAsSwitch(QAction& action) {
    static bool factoryInstalled = false;
    if (!factoryInstalled) {
        QAccessible::installFactory(SwitchAccessible);
        factoryInstalled = true;
    }
    action.setProperty(kSwitchProperty, true);
}
