// SPDX-License-Identifier: GPL-3.0-or-later
// Window records: creation, destruction and the tree they form.
#include "pm/window.h"

#include <algorithm>

#include "pm/classes.h"
#include "pm/clipboard.h"
#include "pm/focus.h"
#include "pm/handles.h"
#include "pm/help_manager.h"
#include "pm/pres_params.h"
#include "pm/session.h"
#include "pm/window_tree.h"

namespace pm {

namespace {

struct Tree {
    HandleTable<Window> windows{HandleKind::Window};
    std::vector<HWND> desktopChildren;
    std::vector<HWND> objectChildren;
};

Tree& TheTree() {
    static Tree tree;
    return tree;
}

bool IsRoot(HWND hwnd) {
    return hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT;
}

// Black or white, whichever reads better on rgb (0xRRGGBB), by its luminance.
LONG ReadableTextOn(LONG rgb) {
    const LONG r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return 299 * r + 587 * g + 114 * b >= 128000 ? 0x000000 : 0xFFFFFF;
}

PeerSpec PeerSpecFor(const Window& w, const PresParams* pres) {
    PeerSpec peerSpec;
    peerSpec.hwnd = w.hwnd;
    peerSpec.windowClass = w.windowClass;
    peerSpec.style = w.style;
    peerSpec.id = w.id;
    peerSpec.text = w.text;
    peerSpec.topLevel = w.parent == HWND_DESKTOP;
    if (peerSpec.topLevel && FindWindow(w.owner)) peerSpec.owner = w.owner;
    if (pres) {
        peerSpec.foreground = pres->foreground;
        peerSpec.background = pres->background;
        peerSpec.font = pres->font;
        // A fixed background with the desktop theme's text colour on it may
        // be unreadable (near-white text of a dark theme on white), so it
        // comes with a text colour of its own.
        if (peerSpec.background != kNoColor && peerSpec.foreground == kNoColor)
            peerSpec.foreground = ReadableTextOn(peerSpec.background);
    }
    return peerSpec;
}

// Object windows and their children never appear on the screen. False when
// the desktop could not make the native window a window here must have.
bool CreatePeer(Window& w, const PeerSpec& peerSpec) {
    WindowPeer* parentPeer = nullptr;
    if (w.parent == HWND_OBJECT) return true;
    if (w.parent != HWND_DESKTOP) {
        Window* parent = FindWindow(w.parent);
        if (!parent || !parent->peer) return true;
        parentPeer = parent->peer.get();
    }
    w.peer = CurrentHost().createPeer(peerSpec, parentPeer);
    if (!w.peer) return false;
    w.peer->place(w.x, w.y, w.cx, w.cy, HeightOf(w.parent));
    w.peer->setVisible((w.style & WS_VISIBLE) != 0);
    if (w.style & WS_DISABLED) w.peer->setEnabled(false);
    return true;
}

// Destroys the children front to back, also those made while their siblings
// go. A child already being destroyed further up the stack finishes there.
void DestroyChildren(const Window& w) {
    for (;;) {
        const auto next = std::find_if(w.children.begin(), w.children.end(), [](HWND child) {
            const Window* c = FindWindow(child);
            return c && !c->destroying;
        });
        if (next == w.children.end()) return;
        WinDestroyWindow(*next);
    }
}

void Unlink(const Window& w) {
    if (std::vector<HWND>* siblings = ChildrenOf(w.parent))
        siblings->erase(std::remove(siblings->begin(), siblings->end(), w.hwnd), siblings->end());
}

}  // namespace

Window* FindWindow(HWND hwnd) {
    return TheTree().windows.find(hwnd);
}

std::vector<HWND>* ChildrenOf(HWND parent) {
    if (parent == HWND_DESKTOP) return &TheTree().desktopChildren;
    if (parent == HWND_OBJECT) return &TheTree().objectChildren;
    Window* w = FindWindow(parent);
    return w ? &w->children : nullptr;
}

HWND TopLevelOf(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    while (w && !IsRoot(w->parent)) {
        hwnd = w->parent;
        w = FindWindow(hwnd);
    }
    return w ? hwnd : NULLHANDLE;
}

bool IsSelfOrDescendant(HWND hwnd, HWND ancestor) {
    for (Window* w = FindWindow(hwnd); w; w = FindWindow(w->parent))
        if (w->hwnd == ancestor) return true;
    return false;
}

LONG HeightOf(HWND parent) {
    if (parent == HWND_DESKTOP) return CurrentHost().screenSize().cy;
    const Window* w = FindWindow(parent);
    return w ? w->cy : 0;
}

void PlaceInZOrder(HWND hwnd, HWND insertBehind) {
    Window* w = FindWindow(hwnd);
    std::vector<HWND>* siblings = w ? ChildrenOf(w->parent) : nullptr;
    if (!siblings) return;
    siblings->erase(std::remove(siblings->begin(), siblings->end(), hwnd), siblings->end());
    auto at = siblings->begin();
    if (insertBehind == HWND_BOTTOM) {
        at = siblings->end();
    } else if (insertBehind != HWND_TOP) {
        const auto sibling = std::find(siblings->begin(), siblings->end(), insertBehind);
        if (sibling != siblings->end()) at = sibling + 1;
    }
    siblings->insert(at, hwnd);
}

void DestroyAllWindows() {
    for (HWND hwnd : std::vector<HWND>(TheTree().desktopChildren)) WinDestroyWindow(hwnd);
    for (HWND hwnd : std::vector<HWND>(TheTree().objectChildren)) WinDestroyWindow(hwnd);
}

namespace {

void ForgetPeers(const std::vector<HWND>& windows) {
    for (HWND hwnd : windows) {
        Window* w = FindWindow(hwnd);
        if (!w) continue;
        ForgetPeers(w->children);
        w->peer.reset();
    }
}

}  // namespace

void ForgetAllPeers() {
    ForgetPeers(TheTree().desktopChildren);
}

}  // namespace pm

using namespace pm;

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
                     HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams) {
    if (!SessionRunning() || !pszClass) return NULLHANDLE;
    const WindowClass* windowClass = FindClass(pszClass);
    if (!windowClass || !ChildrenOf(hwndParent)) return NULLHANDLE;
    if (hwndOwner != NULLHANDLE && !IsRoot(hwndOwner) && !FindWindow(hwndOwner)) return NULLHANDLE;

    auto record = std::make_unique<Window>();
    Window& w = *record;
    const HWND hwnd = TheTree().windows.add(std::move(record));
    if (hwnd == NULLHANDLE) return NULLHANDLE;
    w.hwnd = hwnd;
    w.parent = hwndParent;
    w.owner = hwndOwner;
    w.windowClass = windowClass->name;
    w.proc = windowClass->proc;
    w.id = static_cast<USHORT>(id);
    w.style = flStyle;
    w.text = pszName ? pszName : "";
    w.x = x;
    w.y = y;
    w.cx = cx;
    w.cy = cy;
    ChildrenOf(hwndParent)->push_back(hwnd);
    PlaceInZOrder(hwnd, hwndInsertBehind);

    PeerSpec peerSpec = PeerSpecFor(w, static_cast<const PresParams*>(pPresParams));
    peerSpec.kind = windowClass->kind;
    if (windowClass->prepare) windowClass->prepare(w, peerSpec, pCtlData);
    if (!CreatePeer(w, peerSpec)) {
        // The window never existed for anyone: no WM_CREATE, no WM_DESTROY.
        Unlink(w);
        TheTree().windows.remove(hwnd);
        return NULLHANDLE;
    }

    if (WinSendMsg(hwnd, WM_CREATE, pCtlData, MPVOID) != MRFROMLONG(0)) {
        WinDestroyWindow(hwnd);
        return NULLHANDLE;
    }
    return FindWindow(hwnd) ? hwnd : NULLHANDLE;
}

BOOL WinDestroyWindow(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w) return FALSE;
    if (w->destroying) return TRUE;
    w->destroying = true;

    // Children go first; a child made during WM_DESTROY goes too. The record
    // stays put meanwhile: it is removed only below.
    DestroyChildren(*w);
    WinSendMsg(hwnd, WM_DESTROY, MPVOID, MPVOID);
    DestroyChildren(*w);

    FocusWindowDestroyed(hwnd);
    ClipboardWindowDestroyed(hwnd);
    HelpWindowDestroyed(hwnd);
    Unlink(*w);
    TheTree().windows.remove(hwnd);  // the peer goes with the record
    return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd) {
    return FindWindow(hwnd) ? TRUE : FALSE;
}
