// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The XFixes requests the clipboard makes, sent through xcb's extension
// interface. The executable then links no library for them, which the loader
// would open before main(); the toolkit's X11 plugin opens it later anyway.

#include <xcb/xcb.h>
#include <xcb/xfixes.h>  // the protocol's structures and constants only

#include <cstdint>
#include <optional>

// Sends the extension query without waiting for its answer.
void PrefetchXFixes(xcb_connection_t* connection);

// The response type of XFixes' selection notify event on this connection's
// server; nothing without the extension. A round trip unless prefetched.
std::optional<std::uint8_t> XFixesSelectionNotifyEvent(xcb_connection_t* connection);

// Announces the client's XFixes version, which must come before any other
// XFixes request on a connection; the server's major version, 0 if it did
// not answer. A round trip.
std::uint32_t AnnounceXFixesVersion(xcb_connection_t* connection, std::uint32_t major, std::uint32_t minor);

// Asks for the selection's owner changes on window (XCB_XFIXES_SELECTION_EVENT_MASK_*; 0 stops them).
void SelectSelectionInput(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t selection,
                          std::uint32_t events);
