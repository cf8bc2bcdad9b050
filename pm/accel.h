// SPDX-License-Identifier: GPL-3.0-or-later
// Accelerator tables.
#pragma once

#include "pm/pm.h"

namespace pm {

// TRUE when a key message matched the frame's (or the queue's) table; the
// command has then been posted to the frame.
BOOL TranslateAccel(HWND frame, const QMSG* qmsg);
void DestroyAccelTable(HACCEL haccel);
void ResetAccelTables();

}  // namespace pm
