#include "pm/focus.h"

#include "pm/window.h"
#include "pm/window_tree.h"

namespace pm {

namespace {

struct FocusState {
    HWND focus = NULLHANDLE;
    HWND active = NULLHANDLE;
};

FocusState& State() {
    static FocusState state;
    return state;
}

}  // namespace

BOOL MoveFocus(HWND hwnd, bool tellPeer) {
    FocusState& s = State();
    if (hwnd != NULLHANDLE && !FindWindow(hwnd)) return FALSE;
    const HWND old = s.focus;
    if (old == hwnd) return TRUE;
    s.focus = hwnd;
    if (hwnd != NULLHANDLE) ActivateFrame(TopLevelOf(hwnd), tellPeer);
    if (tellPeer && hwnd != NULLHANDLE) {
        if (Window* w = FindWindow(hwnd); w && w->peer) w->peer->setFocus();
    }
    if (old != NULLHANDLE) WinSendMsg(old, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMLONG(FALSE));
    if (hwnd != NULLHANDLE && State().focus == hwnd) WinSendMsg(hwnd, WM_SETFOCUS, MPFROMHWND(old), MPFROMLONG(TRUE));
    return TRUE;
}

void ActivateFrame(HWND frame, bool tellPeer) {
    Window* w = FindWindow(frame);
    if (!w || w->parent != HWND_DESKTOP) return;
    State().active = frame;
    if (tellPeer && w->peer && (w->style & WS_VISIBLE)) w->peer->activate();
}

void DeactivateFrame(HWND frame) {
    if (State().active == frame) State().active = NULLHANDLE;
}

void FocusWindowDestroyed(HWND hwnd) {
    FocusState& s = State();
    if (s.focus == hwnd) s.focus = NULLHANDLE;
    if (s.active == hwnd) s.active = NULLHANDLE;
}

void ResetFocus() {
    State() = FocusState{};
}

}  // namespace pm

using namespace pm;

BOOL WinSetFocus(HWND, HWND hwndFocus) {
    return MoveFocus(hwndFocus == HWND_DESKTOP ? NULLHANDLE : hwndFocus, true);
}

HWND WinQueryFocus(HWND) {
    return State().focus;
}

HWND WinQueryActiveWindow(HWND) {
    return FindWindow(State().active) ? State().active : NULLHANDLE;
}

namespace pm::input {

void FocusChanged(HWND hwnd) {
    if (hwnd == NULLHANDLE) {
        // Another program took the focus: nothing of ours has it or is active.
        const HWND old = State().focus;
        State() = FocusState{};
        if (old != NULLHANDLE) WinSendMsg(old, WM_SETFOCUS, MPVOID, MPFROMLONG(FALSE));
        return;
    }
    MoveFocus(hwnd, false);
}

}  // namespace pm::input
