// SPDX-License-Identifier: GPL-3.0-or-later
// WinSetWindowPos and the window manager's reports share one path; only the
// program's own changes are passed to the peer, so a report is never echoed.
//
// A minimised window keeps its normal geometry (the host draws the icon); a
// maximised one covers its parent. In both states Window::restored holds the
// normal geometry that SWP_RESTORE brings back.
#include <algorithm>

#include "pm/focus.h"
#include "pm/frame.h"
#include "pm/host.h"
#include "pm/sysvalues.h"
#include "pm/window.h"
#include "pm/window_tree.h"

namespace pm {

namespace {

struct Geometry {
    LONG x = 0, y = 0, cx = 0, cy = 0;
    bool operator==(const Geometry&) const = default;
};

constexpr ULONG kStates = SWP_MINIMIZE | SWP_MAXIMIZE;

// Window coordinates live in a 16-bit space, as on the real platform, so a
// stored geometry however damaged never overflows the arithmetic built on it.
constexpr LONG kCoordMin = -32768;
constexpr LONG kCoordMax = 32767;

Geometry Bounded(Geometry g) {
    g.x = std::clamp(g.x, kCoordMin, kCoordMax);
    g.y = std::clamp(g.y, kCoordMin, kCoordMax);
    g.cx = std::clamp(g.cx, LONG{0}, kCoordMax);
    g.cy = std::clamp(g.cy, LONG{0}, kCoordMax);
    return g;
}

// A top-level frame the user can see and take hold of, whatever the program
// asks: at least as big as a user could size it (four icons wide, two high),
// and its top edge, where the title bar is, on the screen with a piece of it
// wide enough to grab. A frame out of reach comes back just onto the screen;
// one within reach stays where it was put.
Geometry Reachable(Geometry g, LONG titleBarAbove) {
    const SIZEL screen = CurrentHost().screenSize();
    if (screen.cx <= 0 || screen.cy <= 0) return g;
    const LONG minCx = 4 * WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
    const LONG minCy = 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
    g.cx = std::max(g.cx, minCx);
    g.cy = std::max(g.cy, minCy);
    if (g.x + g.cx < minCx || g.x > screen.cx - minCx) g.x = std::max<LONG>(0, std::min(g.x, screen.cx - g.cx));
    const LONG top = g.y + g.cy;
    const LONG highest = screen.cy - titleBarAbove;
    if (top > highest) g.y = highest - g.cy;
    if (top < minCy) g.y = std::min<LONG>(0, highest - g.cy);
    return g;
}

bool IsTopLevelFrame(const Window& w) {
    return w.parent == HWND_DESKTOP && FrameDataOf(w.hwnd) != nullptr;
}

LONG TitleBarAbove(const Window& w) {
    const FrameData* data = FrameDataOf(w.hwnd);
    return data && (data->flags & FCF_TITLEBAR) ? TitleBarAboveFrames() : 0;
}

// The desktop is the screen.
Geometry GeometryOf(HWND hwnd) {
    if (hwnd == HWND_DESKTOP) {
        const SIZEL screen = CurrentHost().screenSize();
        return Geometry{0, 0, screen.cx, screen.cy};
    }
    const Window* w = FindWindow(hwnd);
    return w ? Geometry{w->x, w->y, w->cx, w->cy} : Geometry{};
}

Geometry RestoredOf(const Window& w) {
    return Geometry{w.restored.x, w.restored.y, w.restored.cx, w.restored.cy};
}

Geometry NormalOf(const Window& w) {
    return w.state == 0 ? GeometryOf(w.hwnd) : RestoredOf(w);
}

// A maximised window covers its parent.
Geometry MaximizedIn(HWND parent) {
    const Geometry p = GeometryOf(parent);
    return Geometry{0, 0, p.cx, p.cy};
}

SWP SwpOf(HWND hwnd, const Geometry& g, ULONG fl) {
    SWP swp{};
    swp.fl = fl;
    swp.x = g.x;
    swp.y = g.y;
    swp.cx = g.cx;
    swp.cy = g.cy;
    swp.hwnd = hwnd;
    return swp;
}

void TellPeer(Window& w, const Geometry& now, bool moved, bool stateChanged) {
    if (!w.peer) return;
    // Leaving a state first, so the host places the normal window; a
    // maximised window is sized by the host itself.
    if (stateChanged && w.state == 0) w.peer->setWindowState(0);
    if (moved && w.state != SWP_MAXIMIZE) w.peer->place(now.x, now.y, now.cx, now.cy, HeightOf(w.parent));
    if (stateChanged && w.state != 0) w.peer->setWindowState(w.state);
}

// The host flips y with the parent's height, so children move natively when it changes.
void ReplaceChildPeers(const Window& w) {
    for (HWND child : w.children)
        if (Window* c = FindWindow(child); c && c->peer) c->peer->place(c->x, c->y, c->cx, c->cy, w.cy);
}

ULONG ChangeFlags(const Geometry& now, const Geometry& old, ULONG state, ULONG oldState) {
    ULONG fl = state;
    if (now.x != old.x || now.y != old.y) fl |= SWP_MOVE;
    if (now.cx != old.cx || now.cy != old.cy) fl |= SWP_SIZE;
    if (state == 0 && oldState != 0) fl |= SWP_RESTORE;
    return fl;
}

// Gives the window its new geometry and state, then tells it with
// WM_WINDOWPOSCHANGED. Whatever the window does from inside that message
// (another change included) stands: nothing here runs after the send.
// restored, when given, becomes the normal geometry kept for SWP_RESTORE.
void Apply(HWND hwnd, const Geometry& now, ULONG state, const Geometry* restored, bool tellPeer) {
    Window* w = FindWindow(hwnd);
    if (!w) return;
    const Geometry old = GeometryOf(hwnd);
    const ULONG oldState = w->state;
    if (restored) w->restored = SwpOf(hwnd, *restored, 0);
    w->x = now.x;
    w->y = now.y;
    w->cx = now.cx;
    w->cy = now.cy;
    w->state = state;
    const bool moved = !(now == old);
    const bool stateChanged = state != oldState;
    if (!moved && !stateChanged) return;
    if (tellPeer) TellPeer(*w, now, moved, stateChanged);
    if (now.cy != old.cy) ReplaceChildPeers(*w);

    SWP swp[2] = {SwpOf(hwnd, now, ChangeFlags(now, old, state, oldState)), SwpOf(hwnd, old, oldState)};
    WinSendMsg(hwnd, WM_WINDOWPOSCHANGED, swp, MPVOID);
}

// Moves the window into state with the given normal geometry.
void Enter(HWND hwnd, ULONG state, const Geometry& normal, bool tellPeer) {
    const Window* w = FindWindow(hwnd);
    if (!w) return;
    const Geometry now = state == SWP_MAXIMIZE ? MaximizedIn(w->parent) : normal;
    Apply(hwnd, now, state, state != 0 ? &normal : nullptr, tellPeer);
}

ULONG StateFromFlags(ULONG fl, ULONG current) {
    if (fl & SWP_MINIMIZE) return SWP_MINIMIZE;
    if (fl & SWP_MAXIMIZE) return SWP_MAXIMIZE;
    if (fl & SWP_RESTORE) return 0;
    return current;
}

}  // namespace

}  // namespace pm

using namespace pm;

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    const Window* w = FindWindow(hwnd);
    if (!w) return FALSE;
    if (fl & SWP_ZORDER) PlaceInZOrder(hwnd, hwndInsertBehind);

    // Moving or sizing a minimised or maximised window changes its normal geometry.
    const ULONG state = StateFromFlags(fl, w->state);
    Geometry normal = NormalOf(*w);
    if (fl & SWP_MOVE) {
        normal.x = x;
        normal.y = y;
    }
    if (fl & SWP_SIZE) {
        normal.cx = cx;
        normal.cy = cy;
    }
    normal = Bounded(normal);
    if ((fl & (SWP_MOVE | SWP_SIZE)) && IsTopLevelFrame(*w)) normal = Reachable(normal, TitleBarAbove(*w));
    Enter(hwnd, state, normal, true);

    if (fl & SWP_SHOW) WinShowWindow(hwnd, TRUE);
    if (fl & SWP_HIDE) WinShowWindow(hwnd, FALSE);
    if (fl & SWP_ACTIVATE) ActivateFrame(TopLevelOf(hwnd), true);
    if (fl & SWP_DEACTIVATE) DeactivateFrame(TopLevelOf(hwnd));
    return FindWindow(hwnd) ? TRUE : FALSE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    if (!pswp) return FALSE;
    const Window* w = FindWindow(hwnd);
    if (!w && hwnd != HWND_DESKTOP) return FALSE;
    *pswp = SwpOf(hwnd, GeometryOf(hwnd), w ? (w->state & kStates) : 0);
    if (w) {
        const HWND inFront = WinQueryWindow(hwnd, QW_PREV);
        pswp->hwndInsertBehind = inFront != NULLHANDLE ? inFront : HWND_TOP;
    }
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl) {
    if (!prcl || (hwnd != HWND_DESKTOP && !FindWindow(hwnd))) return FALSE;
    const Geometry g = GeometryOf(hwnd);
    *prcl = RECTL{0, 0, g.cx, g.cy};
    return TRUE;
}

namespace pm::input {

void FramePlaced(HWND frame, LONG x, LONG y, LONG cx, LONG cy) {
    const Window* w = FindWindow(frame);
    if (!w) return;
    const Geometry placed = Bounded(Geometry{x, y, cx, cy});
    // A maximised frame placed by the window manager stays maximised there;
    // a minimised one keeps the placement as its normal geometry.
    Apply(frame, placed, w->state, w->state == SWP_MINIMIZE ? &placed : nullptr, false);
}

void FrameStateChanged(HWND frame, ULONG state) {
    const Window* w = FindWindow(frame);
    if (!w) return;
    Enter(frame, StateFromFlags(state, w->state), NormalOf(*w), false);
}

}  // namespace pm::input
