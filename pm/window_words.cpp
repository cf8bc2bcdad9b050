// SPDX-License-Identifier: GPL-3.0-or-later
// Relations and window words: WinQueryWindow, QWS_ID, QWL_USER, subclassing.
#include <algorithm>

#include "pm/window.h"
#include "pm/window_tree.h"

using namespace pm;

namespace {

// A window whose parent was destroyed from inside its own WM_DESTROY has no
// siblings left to step to.
HWND Neighbour(const Window& w, LONG step) {
    const std::vector<HWND>* children = ChildrenOf(w.parent);
    if (!children) return NULLHANDLE;
    const std::vector<HWND>& siblings = *children;
    const auto at = std::find(siblings.begin(), siblings.end(), w.hwnd);
    if (at == siblings.end()) return NULLHANDLE;
    // Children are listed front to back, so +1 steps towards the back and -1 towards the front.
    // The index is signed: stepping -1 from the frontmost sibling gives -1, which the next test
    // catches before the cast to an unsigned type.
    const auto index = at - siblings.begin() + step;
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(siblings.size())) return NULLHANDLE;
    return siblings[static_cast<std::size_t>(index)];
}

}  // namespace

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
    const Window* w = FindWindow(hwnd);
    // Answered before the null check on w, because HWND_DESKTOP and HWND_OBJECT have child lists
    // but no record. Below that check they would give NULLHANDLE.
    if (cmd == QW_TOP || cmd == QW_BOTTOM) {
        const std::vector<HWND>* children = ChildrenOf(hwnd);
        if (!children || children->empty()) return NULLHANDLE;
        return cmd == QW_TOP ? children->front() : children->back();
    }
    if (!w) return NULLHANDLE;
    switch (cmd) {
    case QW_PARENT: return w->parent;
    case QW_OWNER: return w->owner;
    case QW_NEXT: return Neighbour(*w, 1);
    case QW_PREV: return Neighbour(*w, -1);
    default: return NULLHANDLE;
    }
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
    const Window* w = FindWindow(hwnd);
    return w && index == QWS_ID ? w->id : 0;
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
    Window* w = FindWindow(hwnd);
    if (!w || index != QWS_ID) return FALSE;
    w->id = us;
    return TRUE;
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
    const Window* w = FindWindow(hwnd);
    // The ULONG and pointer calls share the one field user, so a value set through either replaces
    // the other's. This one returns only as much as a ULONG holds; WinQueryWindowPtr returns the
    // whole word.
    return w && index == QWL_USER ? static_cast<ULONG>(w->user) : 0;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    Window* w = FindWindow(hwnd);
    if (!w || index != QWL_USER) return FALSE;
    w->user = ul;
    return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
    const Window* w = FindWindow(hwnd);
    return w && index == QWL_USER ? reinterpret_cast<PVOID>(w->user) : nullptr;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
    Window* w = FindWindow(hwnd);
    if (!w || index != QWL_USER) return FALSE;
    w->user = reinterpret_cast<std::uintptr_t>(p);
    return TRUE;
}

// Returns the replaced procedure so that the new one can pass on messages it does not handle. A
// null procedure is refused and the current one stays in place.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    Window* w = FindWindow(hwnd);
    if (!w || !pfnwp) return nullptr;
    const PFNWP previous = w->proc;
    w->proc = pfnwp;
    return previous;
}
