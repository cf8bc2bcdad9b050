// SPDX-License-Identifier: GPL-3.0-or-later
// Tones for beeps: a sine wave of the asked frequency and length through the
// desktop's sound server, or silence of the same length where there is none.
#pragma once

#include "pm/pm.h"

// Returns once the tone has ended.
void PlayTone(ULONG hertz, ULONG milliseconds);
