// SPDX-License-Identifier: GPL-3.0-or-later
// Showing, enabling and repainting windows.
#include "pm/window.h"

using namespace pm;

namespace {

// Sets or clears one style bit; true when that changed it.
bool ChangeStyle(Window& w, ULONG bit, bool set) {
    const ULONG before = w.style;
    w.style = set ? (w.style | bit) : (w.style & ~bit);
    return w.style != before;
}

}  // namespace

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
    Window* w = FindWindow(hwnd);
    if (!w) return FALSE;
    if (!ChangeStyle(*w, WS_VISIBLE, fShow != FALSE)) return TRUE;
    if (w->peer) w->peer->setVisible(fShow != FALSE);
    WinSendMsg(hwnd, WM_SHOW, MPFROMLONG(fShow ? TRUE : FALSE), MPVOID);
    return TRUE;
}

// Visible only when the window and every window above it are.
BOOL WinIsWindowVisible(HWND hwnd) {
    const Window* w = FindWindow(hwnd);
    if (!w) return hwnd == HWND_DESKTOP ? TRUE : FALSE;
    for (; w; w = FindWindow(w->parent))
        if (!(w->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    Window* w = FindWindow(hwnd);
    if (!w) return FALSE;
    if (!ChangeStyle(*w, WS_DISABLED, fEnable == FALSE)) return TRUE;
    if (w->peer) w->peer->setEnabled(fEnable != FALSE);
    WinSendMsg(hwnd, WM_ENABLE, MPFROMLONG(fEnable ? TRUE : FALSE), MPVOID);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
    const Window* w = FindWindow(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WinUpdateWindow(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w) return FALSE;
    if (w->peer) w->peer->update();
    return TRUE;
}
