// SPDX-License-Identifier: GPL-3.0-or-later
// What the host is told of the program, handed down by main(): the main
// window's interface for other programs, and the most text it takes from the
// clipboard.
#pragma once

#include "pm/resource.h"

extern const pm::ProgramFacts kPrvnFacts;
