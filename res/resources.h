// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own resource module (module handle 0), bound by main() before
// the window system starts.
#pragma once

#include "pm/resource.h"

extern const pm::ResourceModule kPrvnResources;
