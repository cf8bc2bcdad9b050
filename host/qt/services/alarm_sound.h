// SPDX-License-Identifier: GPL-3.0-or-later
// The alarms as the desktop's sound theme plays them.
#pragma once

#include "pm/pm.h"

// Starts the theme's event sound for WA_ERROR, WA_WARNING or WA_NOTE and
// returns at once. False when it cannot play: no sound server, no such sound
// in the theme, event sounds switched off.
bool PlayAlarmSound(ULONG type);
