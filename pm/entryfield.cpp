// SPDX-License-Identifier: GPL-3.0-or-later
// The entry field class (WC_ENTRYFIELD): one line of text kept in the peer's
// TextStore, with a byte limit and a selection.
#include "pm/classes.h"
#include "pm/edit_clipboard.h"
#include "pm/edit_text.h"
#include "pm/mle_text.h"

namespace pm {

namespace {

// Applies when WM_CREATE brings no ENTRYFDATA; otherwise cchEditLimit takes its place.
constexpr std::size_t kDefaultLimit = 32;

struct EntryFieldData : EditData {
    EntryFieldData() : EditData(kDefaultLimit) {}
};

// The order matters: the limit is settled before TextOf hands it to MleText and before the
// window's text goes in, and the selection comes last because it refers to that text.
void Create(Window& w, const ENTRYFDATA* efd) {
    auto data = std::make_unique<EntryFieldData>();
    if (efd) data->limit = efd->cchEditLimit;
    // Taken before the move, after which data is null; the object itself lives on in w.data.
    EntryFieldData& kept = *data;
    w.data = std::move(data);
    if (w.peer) w.peer->setTextLimit(kept.limit);
    MleText text = TextOf(w, kept);
    text.replaceAll(w.text);
    if (efd) text.select(efd->ichMinSel, efd->ichMaxSel);
}

}  // namespace

MRESULT EntryFieldWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = FindWindow(hwnd);
    if (!w) return MRFROMLONG(0);
    if (msg == WM_CREATE) {
        Create(*w, static_cast<const ENTRYFDATA*>(mp1));
        return MRFROMLONG(FALSE);
    }
    // Until Create has attached the data there is no text to work on, so earlier messages get the
    // default answer.
    auto* data = dynamic_cast<EntryFieldData*>(w->data.get());
    if (!data) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    MleText text = TextOf(*w, *data);

    switch (msg) {
    case WM_SETWINDOWPARAMS: return MRFROMLONG(SetEditText(text, static_cast<const WNDPARAMS*>(mp1)));
    case WM_QUERYWINDOWPARAMS: return MRFROMLONG(QueryEditText(text, static_cast<WNDPARAMS*>(mp1)));
    case EM_SETSEL: text.select(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)); return MRFROMLONG(TRUE);
    case EM_QUERYSEL:
        // Each end is cut to 16 bits, the start in the low half and the end in the high: a
        // selection from 2 to 5 gives 0x00050002.
        return MRFROMLONG(
            MAKELONG(static_cast<USHORT>(text.selectionStart()), static_cast<USHORT>(text.selectionEnd())));
    case EM_COPY: return MRFROMLONG(static_cast<ULONG>(RunEditClipboard(hwnd, text, EditClipboard::Copy)));
    case EM_CUT: return MRFROMLONG(static_cast<ULONG>(RunEditClipboard(hwnd, text, EditClipboard::Cut)));
    case EM_PASTE: return MRFROMLONG(static_cast<ULONG>(RunEditClipboard(hwnd, text, EditClipboard::Paste)));
    case EM_SETTEXTLIMIT:
        // Only the limit changes here; later messages pick it up when they call TextOf again.
        data->limit = SHORT1FROMMP(mp1);
        if (w->peer) w->peer->setTextLimit(data->limit);
        return MRFROMLONG(TRUE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm
