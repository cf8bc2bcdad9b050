// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/platform_theme.h"

#include <dbus/dbus.h>

#include <cstdlib>

namespace {

const char* const kPortal = "org.freedesktop.portal.Desktop";
// A portal that runs answers at once; one that hangs must not hold the start.
constexpr int kProbeMs = 300;

// Only a portal already running counts: one merely installed may have no
// chooser for this desktop, and starting it would cost the start its time.
// Asked through the bus library itself, on the calling thread: the toolkit's
// bus module would start a thread of its own, which waits while another
// thread opens a library (the toolkit warm-up opens the platform plugin now).
bool PortalOffersFileChooser() {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        dbus_error_free(&error);
        return false;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    bool offers = false;
    if (dbus_bus_name_has_owner(bus, kPortal, &error)) {
        DBusMessage* get = dbus_message_new_method_call(kPortal, "/org/freedesktop/portal/desktop",
                                                        "org.freedesktop.DBus.Properties", "Get");
        const char* interface = "org.freedesktop.portal.FileChooser";
        const char* property = "version";
        if (get && dbus_message_append_args(get, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                            DBUS_TYPE_INVALID)) {
            dbus_message_set_auto_start(get, FALSE);
            DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, get, kProbeMs, &error);
            offers = reply != nullptr;
            if (reply) dbus_message_unref(reply);
        }
        if (get) dbus_message_unref(get);
    }
    dbus_error_free(&error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return offers;
}

}  // namespace

const char* ChoosePlatformTheme() {
    const char* chosen = std::getenv("QT_QPA_PLATFORMTHEME");
    if (chosen && *chosen) return nullptr;
    return PortalOffersFileChooser() ? "xdgdesktopportal" : nullptr;
}
