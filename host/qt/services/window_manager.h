// SPDX-License-Identifier: GPL-3.0-or-later
// What the X11 window manager knows about other programs' windows, through
// the EWMH root-window protocol, on the toolkit's own display connection (so
// that these requests reach the server in order with the toolkit's own).
#pragma once

#include <cstdint>

// The window manager's active window (_NET_ACTIVE_WINDOW) when it belongs to
// another program; 0 when one of ours is active, none is, or there is no X11.
std::uint32_t ForeignActiveWindow();

// Asks the window manager to activate a window as a task bar does for the user
// (source indication 2), which its focus-stealing prevention lets through.
// False when the request could not be sent.
bool RequestActivation(std::uint32_t window);
