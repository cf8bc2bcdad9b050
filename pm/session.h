// SPDX-License-Identifier: GPL-3.0-or-later
// The window-system session: from WinInitialize to WinTerminate.
#pragma once

#include "pm/pm.h"

namespace pm {

bool SessionRunning();
HAB CurrentAnchorBlock();

}  // namespace pm
