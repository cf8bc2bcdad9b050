// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/platform_theme.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QVariant>

#include <cstdlib>

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kProbeConnection = QStringLiteral("parvane-portal-probe");
// A portal that runs answers at once; one that hangs must not hold the start.
constexpr int kProbeMs = 300;

// Only a portal already running counts: one merely installed may have no
// chooser for this desktop, and starting it would cost the start its time.
bool PortalOffersFileChooser() {
    bool offers = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kProbeConnection);
        if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kPortal)) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                kPortal, QStringLiteral("/org/freedesktop/portal/desktop"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get << QStringLiteral("org.freedesktop.portal.FileChooser") << QStringLiteral("version");
            get.setAutoStartService(false);
            const QDBusMessage reply = bus.call(get, QDBus::Block, kProbeMs);
            offers = reply.type() == QDBusMessage::ReplyMessage;
        }
    }
    QDBusConnection::disconnectFromBus(kProbeConnection);
    return offers;
}

}  // namespace

void ChoosePlatformTheme() {
    const char* chosen = std::getenv("QT_QPA_PLATFORMTHEME");
    if (chosen && *chosen) return;
    if (PortalOffersFileChooser()) setenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal", 1);
}
