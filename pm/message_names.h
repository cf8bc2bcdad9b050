// SPDX-License-Identifier: GPL-3.0-or-later
// The name of a window-system message, for logs and test recorders.
#pragma once

#include "pm/pm.h"

// nullptr for a number that is no message of the window system.
PCSZ MessageNameOf(ULONG msg);
