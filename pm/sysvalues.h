// SPDX-License-Identifier: GPL-3.0-or-later
// System values and the shell's suggested window positions.
#pragma once

#include "pm/pm.h"

namespace pm {

// The next WinQueryTaskSizePos works out the process's suggestion afresh.
void ResetTaskPositions();

// How far below the screen's top a titled frame's top edge stays so that its
// title bar is on the screen: 0 where title bars lie inside the frame (their
// height is known); where the window manager draws them above it, room for
// a typical one.
LONG TitleBarAboveFrames();

}  // namespace pm
