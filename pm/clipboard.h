// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's side of the clipboard: the calls the window manager makes into it.
// The Win*Clipbrd* calls themselves are declared in pm/pm.h.
#pragma once

#include "pm/pm.h"

namespace pm {

// Drops the viewer and owner registrations of a window being destroyed.
// WinDestroyWindow calls this for every window it destroys.
void ClipboardWindowDestroyed(HWND hwnd);

// Forgets the data, the registrations and any open state. WinTerminate calls
// this so that a new session starts with an empty clipboard.
void ResetClipboard();

}  // namespace pm
