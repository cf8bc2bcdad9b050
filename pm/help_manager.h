// SPDX-License-Identifier: GPL-3.0-or-later
// The help manager: help instances and their association with frames.
#pragma once

#include "pm/pm.h"

namespace pm {

void HelpWindowDestroyed(HWND hwnd);
void ResetHelpManager();

}  // namespace pm
