// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/accessible_role.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kRoleProperty = "pmAccessibleRole";

// Qt asks the factories with the name of each class of the widget in turn.
QAccessibleInterface* WidgetWithRole(const QString& className, QObject* object) {
    auto* widget = className == QLatin1String("QWidget") ? qobject_cast<QWidget*>(object) : nullptr;
    const QVariant role = widget ? widget->property(kRoleProperty) : QVariant();
    return role.isValid() ? new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt())) : nullptr;
}

}  // namespace

void AnnounceWithRole(QWidget& widget, QAccessible::Role role) {
    static bool factoryInstalled = false;
    if (!factoryInstalled) {
        QAccessible::installFactory(WidgetWithRole);
        factoryInstalled = true;
    }
    widget.setProperty(kRoleProperty, static_cast<int>(role));
}
