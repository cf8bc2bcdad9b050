// SPDX-License-Identifier: GPL-3.0-or-later
// Pointers and icons.
#pragma once

#include "pm/host.h"

namespace pm {

// The image of a loaded pointer; null for a system pointer (the host shows
// its own) or a dead handle.
const Image* PointerImage(HPOINTER hptr);
void ResetPointers();

}  // namespace pm
