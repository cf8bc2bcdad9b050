// SPDX-License-Identifier: GPL-3.0-or-later
// The input focus and the active frame.
#pragma once

#include "pm/pm.h"

namespace pm {

// Moves the focus; the peer is told unless the host reported the move itself.
BOOL MoveFocus(HWND hwnd, bool tellPeer);
// The program's own window that has the focus; never another program's.
HWND FocusWindow();
void ActivateFrame(HWND frame, bool tellPeer);
void DeactivateFrame(HWND frame);
void FocusWindowDestroyed(HWND hwnd);
void ResetFocus();

}  // namespace pm
