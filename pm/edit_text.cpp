// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/edit_text.h"

#include <optional>
#include <string_view>

#include "pm/window_text.h"

namespace pm {

MleText TextOf(Window& w, EditData& data) {
    // A window without a peer and a peer that offers no store both end up at data.ownStore.
    TextStore* store = w.peer ? w.peer->textStore() : nullptr;
    return MleText(store ? *store : data.ownStore, data.limit);
}

BOOL SetEditText(MleText& text, const WNDPARAMS* params) {
    // No value means nothing to set: the text stays and the answer is FALSE. An empty but present
    // value still replaces it.
    const std::optional<std::string_view> incoming = TextToSet(params);
    if (incoming) text.replaceAll(*incoming);
    return incoming ? TRUE : FALSE;
}

BOOL QueryEditText(const MleText& text, WNDPARAMS* params) {
    return AnswerWindowParams(params, text.text());
}

}  // namespace pm
