// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An xcb connection of our own to the display, with the atoms the clipboard
// needs and the few property helpers its reader and server share.

#include "host/qt/clipboard/core/text_targets.h"

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct X11Atoms {
    xcb_atom_t clipboard;
    xcb_atom_t targets;
    xcb_atom_t timestamp;
    xcb_atom_t incr;
    xcb_atom_t utf8String;
    xcb_atom_t string;
    xcb_atom_t text;
    xcb_atom_t atom;
    xcb_atom_t integer;
    // A password manager offers it with the value "secret" beside a password.
    xcb_atom_t passwordManagerHint;
    // The property our fetch windows receive converted data in.
    xcb_atom_t transfer;
    xcb_atom_t supportingWmCheck;
    // Those of the text target table (clipboard::textTargets()), in its order.
    std::vector<xcb_atom_t> textTargets;
};

struct X11Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 0;
    std::string bytes;
    std::size_t totalBytes = 0;  // the whole value's, when bytes holds only its start
};

class X11Connection {
public:
    // Connects to $DISPLAY; nullptr without a display or without XFixes 2.
    static std::unique_ptr<X11Connection> open();
    ~X11Connection();

    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    int fileDescriptor() const { return xcb_get_file_descriptor(connection_); }
    bool failed() const { return xcb_connection_has_error(connection_) != 0; }
    const X11Atoms& atoms() const { return atoms_; }
    // The response type of the XFixes selection notify event.
    std::uint8_t selectionNotifyEvent() const { return selectionNotifyEvent_; }
    // The text target an atom names, or null.
    const clipboard::TextTarget* textTargetOf(xcb_atom_t atom) const;
    // The windows of one client share the bits outside this mask.
    std::uint32_t resourceIdMask() const;
    // The client-id bits of the window manager's windows (its
    // _NET_SUPPORTING_WM_CHECK window's), 0 without one. A round trip.
    std::uint32_t windowManagerClient();
    // The largest property value that fits one plain request; more goes by INCR.
    std::size_t maxPropertyBytes() const { return maxPropertyBytes_; }

    // An unmapped window that reports changes of its properties to us.
    xcb_window_t createWindow();
    void destroyWindow(xcb_window_t window);

    // Events of another program's window we want (XCB_EVENT_MASK_*). Our
    // event mask on a window is one value, so the users' wishes are counted.
    void watch(xcb_window_t window, std::uint32_t eventMask);
    void unwatch(xcb_window_t window, std::uint32_t eventMask);
    // The window was destroyed: nothing to undo any more.
    void forget(xcb_window_t window);

    // Reads the property (at most its first maxBytes) and deletes it; nullopt
    // when it does not exist. A round trip to the server only, never to
    // another client.
    std::optional<X11Property> takeProperty(xcb_window_t window, xcb_atom_t property, std::size_t maxBytes = SIZE_MAX);

    void flush() { xcb_flush(connection_); }

private:
    explicit X11Connection(xcb_connection_t* connection, xcb_screen_t* screen);
    bool initialise();

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    X11Atoms atoms_{};
    std::uint8_t selectionNotifyEvent_ = 0;
    std::size_t maxPropertyBytes_ = 0;
    // Per watched window: how many users want each event-mask bit.
    std::map<xcb_window_t, std::map<std::uint32_t, int>> watched_;
};

// The sequence number of the last request the server had processed when it
// generated this event (xcb widens it to 32 bits).
std::uint32_t eventSequence(const void* event);

// Whether sequence a comes before b, allowing for wrap-around.
inline bool sequenceBefore(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b) < 0;
}
