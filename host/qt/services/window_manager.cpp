// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/services/window_manager.h"

#include "host/qt/clipboard/x11/xcb_calls.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr xcb_window_t kNoWindow = XCB_WINDOW_NONE;

xcb_connection_t* Connection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The root window of the screen $DISPLAY names.
xcb_window_t Root(xcb_connection_t* connection) {
    // A null name makes xcb read $DISPLAY: ":0.1" gives screen 1, so the loop below steps once.
    // The host string is allocated by xcb and must be freed here; it stays null when parsing
    // fails.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen)) screen = 0;
    std::free(host);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem > 0 && i < screen; ++i) xcb_screen_next(&it);
    // No roots remain when the screen number is past the last one; both callers then give up.
    return it.rem > 0 ? it.data->root : kNoWindow;
}

xcb_atom_t ActiveWindowAtom(xcb_connection_t* connection) {
    // Only a successful lookup is kept, so a failed one is repeated at the next call.
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom != XCB_ATOM_NONE) return atom;
    atom = InternAtom(connection, "_NET_ACTIVE_WINDOW");
    return atom;
}

}  // namespace

std::uint32_t ForeignActiveWindow() {
    xcb_connection_t* connection = Connection();
    if (!connection) return 0;
    const xcb_window_t root = Root(connection);
    const xcb_atom_t atom = ActiveWindowAtom(connection);
    if (root == kNoWindow || atom == XCB_ATOM_NONE) return 0;
    // Waits for the server's answer. The reply is malloc'ed by xcb, hence free as the deleter.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, root, atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    // An unset property comes back with format 0 and no value; reading a window from it would run
    // past the data.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
    const xcb_window_t active = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    // One of our own top-level windows, even one the toolkit has not told us about yet.
    if (active == kNoWindow || QWidget::find(active)) return 0;
    return active;
}

bool RequestActivation(std::uint32_t window) {
    xcb_connection_t* connection = Connection();
    if (!connection || window == kNoWindow) return false;
    const xcb_window_t root = Root(connection);
    const xcb_atom_t atom = ActiveWindowAtom(connection);
    if (root == kNoWindow || atom == XCB_ATOM_NONE) return false;

    // Zeroed because xcb_send_event copies a fixed 32 bytes, including the fields not set below.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom;
    event.data.data32[0] = 2;                 // source: as the user would ask for it
    event.data.data32[1] = XCB_CURRENT_TIME;  // the request is the user's latest action
    event.data.data32[2] = kNoWindow;
    // Goes to the root, where the window manager listens through these two masks; event.window
    // names the window to activate.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Without the flush the request could sit in xcb's output buffer. True means it was handed
    // over, not that the window was activated.
    xcb_flush(connection);
    return true;
}
