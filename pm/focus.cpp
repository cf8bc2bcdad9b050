// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/focus.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "pm/handles.h"
#include "pm/host.h"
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

// A window of another program, known to the layer only by the host's id for it.
struct ForeignWindow {
    std::uint64_t id = 0;
};

HandleTable<ForeignWindow>& ForeignWindows() {
    static HandleTable<ForeignWindow> table{HandleKind::ForeignWindow};
    return table;
}

// One handle per foreign window, so that a program can compare what it got.
HWND ForeignHandle(std::uint64_t id) {
    HandleTable<ForeignWindow>& table = ForeignWindows();
    for (const LHANDLE handle : table.handles())
        if (table.find(handle)->id == id) return handle;
    return table.add(std::make_unique<ForeignWindow>(ForeignWindow{id}));
}

// The focus leaves the program for another program's window.
BOOL FocusForeignWindow(const ForeignWindow& foreign) {
    MoveFocus(NULLHANDLE, true);
    State().active = NULLHANDLE;
    return HasHost() && CurrentHost().activateForeignWindow(foreign.id) ? TRUE : FALSE;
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

HWND FocusWindow() {
    return State().focus;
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
    if (const ForeignWindow* foreign = ForeignWindows().find(hwndFocus)) return FocusForeignWindow(*foreign);
    return MoveFocus(hwndFocus == HWND_DESKTOP ? NULLHANDLE : hwndFocus, true);
}

// When another program's window has the focus, that window, as a handle of
// its own: given back to WinSetFocus, it asks for the window to be activated
// again. The host is asked first: the window manager knows at once when the
// user went elsewhere, the toolkit's report of it may still be on its way.
HWND WinQueryFocus(HWND) {
    if (HasHost()) {
        if (const std::optional<std::uint64_t> foreign = CurrentHost().foreignFocusWindow())
            return ForeignHandle(*foreign);
    }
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
