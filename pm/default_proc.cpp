// SPDX-License-Identifier: GPL-3.0-or-later
// WinDefWindowProc: what every window does with a message its own procedure
// leaves alone.
#include "pm/queue.h"
#include "pm/window.h"
#include "pm/window_text.h"

using namespace pm;

namespace {

MRESULT SetWindowParams(Window& w, const WNDPARAMS* params) {
    const std::optional<std::string_view> text = TextToSet(params);
    if (!text) return MRFROMLONG(FALSE);
    w.text = *text;
    if (w.peer) w.peer->setText(w.text);
    return MRFROMLONG(TRUE);
}

// A size change reaches a window as WM_SIZE (old size, new size).
void SizeFromPosition(HWND hwnd, const SWP* swp) {
    if (!swp) return;
    const SWP& now = swp[0];
    const SWP& before = swp[1];
    if (now.cx == before.cx && now.cy == before.cy) return;
    WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(static_cast<USHORT>(before.cx), static_cast<USHORT>(before.cy)),
               MPFROM2SHORT(static_cast<USHORT>(now.cx), static_cast<USHORT>(now.cy)));
}

}  // namespace

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) {
    Window* w = FindWindow(hwnd);
    if (!w) return MRFROMLONG(0);
    switch (msg) {
    case WM_SETWINDOWPARAMS: return SetWindowParams(*w, static_cast<const WNDPARAMS*>(mp1));
    case WM_QUERYWINDOWPARAMS: return MRFROMLONG(AnswerWindowParams(static_cast<WNDPARAMS*>(mp1), w->text));
    case WM_WINDOWPOSCHANGED: SizeFromPosition(hwnd, static_cast<const SWP*>(mp1)); return MRFROMLONG(0);
    case WM_CLOSE: WinPostQueueMsg(CurrentQueue(), WM_QUIT, MPVOID, MPVOID); return MRFROMLONG(0);
    default: return MRFROMLONG(0);
    }
}
