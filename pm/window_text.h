// SPDX-License-Identifier: GPL-3.0-or-later
// Window text travels in WNDPARAMS through WM_SETWINDOWPARAMS and
// WM_QUERYWINDOWPARAMS, so a subclass sees it.
#pragma once

#include <optional>
#include <string_view>

#include "pm/pm.h"

namespace pm {

// The text a WM_SETWINDOWPARAMS carries (a null pointer is empty text), or
// nothing when it carries none.
std::optional<std::string_view> TextToSet(const WNDPARAMS* params);

// Answers WM_QUERYWINDOWPARAMS from text: WPM_TEXT copies what fits (zero
// terminated, never half a UTF-8 sequence), WPM_CCHTEXT gives the length.
BOOL AnswerWindowParams(WNDPARAMS* params, std::string_view text);

}  // namespace pm
