// SPDX-License-Identifier: GPL-3.0-or-later
// What the multi-line edit and the entry field share: a byte limit, the home
// of their text, and the window-text messages answered from that text.
#pragma once

#include <cstddef>

#include "pm/mle_text.h"
#include "pm/pm.h"
#include "pm/window.h"

namespace pm {

struct EditData : ClassData {
    explicit EditData(std::size_t textLimit) : limit(textLimit) {}
    std::size_t limit;
    StringTextStore ownStore;  // holds the text when the host gives the peer no store
};

// The edit's text: in the peer's store, or in its own when the host gives none.
MleText TextOf(Window& w, EditData& data);

// WM_SETWINDOWPARAMS and WM_QUERYWINDOWPARAMS of an edit.
BOOL SetEditText(MleText& text, const WNDPARAMS* params);
BOOL QueryEditText(const MleText& text, WNDPARAMS* params);

}  // namespace pm
