// SPDX-License-Identifier: GPL-3.0-or-later
// Copy, cut and paste of an edit's selection: one rule for the multi-line
// edit and the entry field.
#pragma once

#include <cstddef>

#include "pm/mle_text.h"
#include "pm/pm.h"

namespace pm {

enum class EditClipboard { Copy, Cut, Paste };

// Returns the bytes copied, cut or pasted. An empty selection copies nothing.
std::size_t RunEditClipboard(HWND edit, MleText& text, EditClipboard what);

}  // namespace pm
