// SPDX-License-Identifier: GPL-3.0-or-later
// Enumerating a window's children, front to back, and finding one by id.
#include <vector>

#include "pm/handles.h"
#include "pm/window.h"
#include "pm/window_tree.h"

using namespace pm;

namespace {

// The children as they were when the enumeration began; windows destroyed
// since are skipped.
struct Enumeration {
    std::vector<HWND> children;
    std::size_t next = 0;
};

HandleTable<Enumeration>& Enumerations() {
    static HandleTable<Enumeration> table{HandleKind::Enumeration};
    return table;
}

}  // namespace

HENUM WinBeginEnumWindows(HWND hwnd) {
    const std::vector<HWND>* children = ChildrenOf(hwnd);
    if (!children) return NULLHANDLE;
    return Enumerations().add(std::make_unique<Enumeration>(Enumeration{*children, 0}));
}

HWND WinGetNextWindow(HENUM henum) {
    Enumeration* e = Enumerations().find(henum);
    if (!e) return NULLHANDLE;
    while (e->next < e->children.size()) {
        const HWND hwnd = e->children[e->next++];
        if (FindWindow(hwnd)) return hwnd;
    }
    return NULLHANDLE;
}

BOOL WinEndEnumWindows(HENUM henum) {
    return Enumerations().remove(henum) ? TRUE : FALSE;
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
    const std::vector<HWND>* children = ChildrenOf(hwndParent);
    if (!children) return NULLHANDLE;
    for (HWND child : *children)
        if (const Window* w = FindWindow(child); w && w->id == id) return child;
    return NULLHANDLE;
}
