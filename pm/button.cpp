// SPDX-License-Identifier: GPL-3.0-or-later
// The button class (WC_BUTTON): push buttons, check boxes and bitmap buttons.
#include <charconv>
#include <string_view>

#include "pm/classes.h"
#include "pm/resource_lookup.h"

namespace pm {

namespace {

constexpr USHORT kClicked = 1;  // BN_CLICKED
constexpr ULONG kKindMask = 0x000F;

struct ButtonData : ClassData {
    bool checked = false;
};

ULONG KindOf(const Window& w) {
    return w.style & kKindMask;
}

// "#n" names bitmap resource n.
const BitmapResource* BitmapNamedBy(std::string_view text) {
    if (text.size() < 2 || text.front() != '#') return nullptr;
    ULONG id = 0;
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), id);
    if (error != std::errc{} || end != text.data() + text.size()) return nullptr;
    return FindBitmapResource(0, id);
}

void SetChecked(Window& w, ButtonData& data, bool checked) {
    data.checked = checked;
    if (w.peer) w.peer->setChecked(checked);
}

void Click(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    auto* data = DataOf<ButtonData>(hwnd);
    if (!w || !data) return;
    switch (KindOf(*w)) {
    case BS_AUTOCHECKBOX: SetChecked(*w, *data, !data->checked); [[fallthrough]];
    case BS_CHECKBOX: WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, kClicked), MPFROMHWND(hwnd)); return;
    default: WinPostMsg(w->owner, WM_COMMAND, MPFROMSHORT(w->id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE)); return;
    }
}

}  // namespace

void PrepareButton(Window& w, PeerSpec& peerSpec, const void*) {
    w.data = std::make_unique<ButtonData>();
    if (KindOf(w) == BS_CHECKBOX || KindOf(w) == BS_AUTOCHECKBOX) peerSpec.kind = PeerKind::CheckBox;
    if (!(w.style & BS_BITMAP)) return;
    if (const BitmapResource* bitmap = BitmapNamedBy(w.text))
        peerSpec.bitmap = Image{bitmap->png, 0, 0, bitmap->description ? bitmap->description : ""};
}

MRESULT ButtonWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = FindWindow(hwnd);
    auto* data = DataOf<ButtonData>(hwnd);
    if (!w || !data) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case BM_CLICK: Click(hwnd); return MRFROMLONG(0);
    case BM_QUERYCHECK: return MRFROMLONG(data->checked ? 1 : 0);
    case BM_SETCHECK: {
        const bool was = data->checked;
        SetChecked(*w, *data, SHORT1FROMMP(mp1) != 0);
        return MRFROMLONG(was ? 1 : 0);
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm

namespace pm::input {

void ButtonClicked(HWND button) {
    WinSendMsg(button, BM_CLICK, MPVOID, MPVOID);
}

}  // namespace pm::input
