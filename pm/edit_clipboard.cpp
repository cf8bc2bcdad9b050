// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/edit_clipboard.h"

#include <optional>
#include <string>

#include "pm/window.h"

namespace pm {

namespace {

// The clipboard's text as it stands, or nothing when it holds none.
std::optional<std::string> ClipboardText(HAB hab) {
    std::optional<std::string> text;
    WinOpenClipbrd(hab);
    if (const LHANDLE data = WinQueryClipbrdData(hab, CF_TEXT)) text = reinterpret_cast<const char*>(data);
    WinCloseClipbrd(hab);
    return text;
}

// The viewer is told inside the close, so it may already read or change the
// edit before this returns.
void PutOnClipboard(HAB hab, const std::string& clipText) {
    WinOpenClipbrd(hab);
    WinEmptyClipbrd(hab);
    WinSetClipbrdData(hab, reinterpret_cast<LHANDLE>(clipText.c_str()), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
}

}  // namespace

std::size_t RunEditClipboard(HWND edit, MleText& text, EditClipboard what) {
    const HAB hab = WinQueryAnchorBlock(edit);
    if (what == EditClipboard::Paste) {
        const std::optional<std::string> pasted = ClipboardText(hab);
        return pasted ? text.insert(*pasted) : 0;
    }
    const std::string selected = text.selectedText();
    if (selected.empty()) return 0;
    // A cut removes the selection first, so a viewer that reads the edit
    // sees the text as the cut leaves it.
    if (what == EditClipboard::Cut) text.clearSelection();
    PutOnClipboard(hab, selected);
    return selected.size();
}

}  // namespace pm

namespace pm::input {

// The user's copy and cut reach the edit as the program's messages would, so
// a subclass sees them too. The user's paste goes in at the cursor like in
// any editor: the edit is sent the clipboard's text to insert, never
// MLM_PASTE, which is the program's own and may carry its rule in a subclass.
// In a read-only edit the user can only copy; the program's own messages
// still change it.
void EditCommand(HWND edit, ULONG msg) {
    if (FindWindow(edit) == nullptr) return;
    switch (msg) {
    case MLM_CUT:
        if (WinSendMsg(edit, MLM_QUERYREADONLY, MPVOID, MPVOID) != nullptr) return;
        WinSendMsg(edit, msg, MPVOID, MPVOID);
        return;
    case MLM_PASTE: {
        if (WinSendMsg(edit, MLM_QUERYREADONLY, MPVOID, MPVOID) != nullptr) return;
        const std::optional<std::string> pasted = ClipboardText(WinQueryAnchorBlock(edit));
        if (pasted) WinSendMsg(edit, MLM_INSERT, MPFROMP(pasted->c_str()), MPVOID);
        return;
    }
    case MLM_COPY:
    case EM_COPY:
    case EM_CUT:
    case EM_PASTE: WinSendMsg(edit, msg, MPVOID, MPVOID); return;
    default: return;
    }
}

}  // namespace pm::input
