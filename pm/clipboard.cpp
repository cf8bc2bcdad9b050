// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard: one set of data shared by the program and the desktop, a
// viewer told of every change, and an open/close bracket around changes.
//
// Changes are made final at the close that ends the outermost open: the host
// is told the new text first, then the viewer receives WM_DRAWCLIPBOARD, all
// before WinCloseClipbrd returns. A change by another program that arrives
// while the program holds the clipboard open waits for that close, so data the
// program is reading stays put while it has the clipboard open.
#include "pm/clipboard.h"

#include <map>
#include <optional>
#include <string>

#include "pm/host.h"
#include "pm/window.h"

namespace pm {

namespace {

// A format other than text, kept as the handle and flags it was given.
struct ForeignFormat {
    LHANDLE data = 0;
    ULONG info = 0;
};

struct ClipboardData {
    std::optional<std::string> text;
    std::map<ULONG, ForeignFormat> others;
};

struct Clipboard {
    ClipboardData data;
    HWND owner = NULLHANDLE;
    HWND viewer = NULLHANDLE;
    int openCount = 0;
    bool changedWhileOpen = false;                      // by the program
    std::optional<std::optional<std::string>> arrived;  // another program's text, held until the close
};

Clipboard& State() {
    static Clipboard clipboard;
    return clipboard;
}

HWND LiveOrNull(HWND hwnd) {
    return hwnd != NULLHANDLE && FindWindow(hwnd) ? hwnd : NULLHANDLE;
}

void NotifyViewer() {
    if (const HWND viewer = LiveOrNull(State().viewer)) WinSendMsg(viewer, WM_DRAWCLIPBOARD, MPVOID, MPVOID);
}

void TakeForeignText(const std::optional<std::string>& text) {
    Clipboard& c = State();
    c.data = ClipboardData{text, {}};
    c.owner = NULLHANDLE;
}

}  // namespace

void ClipboardWindowDestroyed(HWND hwnd) {
    Clipboard& c = State();
    if (c.viewer == hwnd) c.viewer = NULLHANDLE;
    if (c.owner == hwnd) c.owner = NULLHANDLE;
}

void ResetClipboard() {
    State() = Clipboard{};
}

namespace input {

void ClipboardChanged(const std::optional<std::string>& text) {
    Clipboard& c = State();
    if (c.openCount > 0) {
        c.arrived = text;
        c.changedWhileOpen = false;  // the other program's change is the newer one
        return;
    }
    TakeForeignText(text);
    NotifyViewer();
}

}  // namespace input

}  // namespace pm

using namespace pm;

BOOL WinOpenClipbrd(HAB) {
    ++State().openCount;
    return TRUE;
}

BOOL WinCloseClipbrd(HAB) {
    Clipboard& c = State();
    if (c.openCount == 0) return FALSE;
    if (--c.openCount > 0) return TRUE;

    const bool changed = c.changedWhileOpen;
    const std::optional<std::optional<std::string>> arrived = c.arrived;
    c.changedWhileOpen = false;
    c.arrived.reset();

    if (changed && HasHost()) CurrentHost().publishClipboard(c.data.text);
    if (arrived) TakeForeignText(*arrived);
    if (changed || arrived) NotifyViewer();
    return TRUE;
}

BOOL WinEmptyClipbrd(HAB) {
    Clipboard& c = State();
    if (c.openCount == 0) return FALSE;
    c.data = ClipboardData{};
    c.changedWhileOpen = true;
    c.arrived.reset();  // the program's change is the newer one
    return TRUE;
}

BOOL WinSetClipbrdData(HAB, LHANDLE ulData, ULONG fmt, ULONG rgfFmtInfo) {
    Clipboard& c = State();
    if (c.openCount == 0 || ulData == 0) return FALSE;
    if (fmt == CF_TEXT)
        c.data.text = std::string(reinterpret_cast<const char*>(ulData));
    else
        c.data.others[fmt] = ForeignFormat{ulData, rgfFmtInfo};
    c.changedWhileOpen = true;
    c.arrived.reset();
    return TRUE;
}

LHANDLE WinQueryClipbrdData(HAB, ULONG fmt) {
    const ClipboardData& data = State().data;
    if (fmt == CF_TEXT) return data.text ? reinterpret_cast<LHANDLE>(data.text->c_str()) : 0;
    const auto found = data.others.find(fmt);
    return found == data.others.end() ? 0 : found->second.data;
}

BOOL WinQueryClipbrdFmtInfo(HAB, ULONG fmt, ULONG* prgfFmtInfo) {
    const ClipboardData& data = State().data;
    std::optional<ULONG> info;
    if (fmt == CF_TEXT && data.text) info = CFI_POINTER;
    if (const auto found = data.others.find(fmt); fmt != CF_TEXT && found != data.others.end())
        info = found->second.info;
    if (prgfFmtInfo) *prgfFmtInfo = info.value_or(0);
    return info ? TRUE : FALSE;
}

BOOL WinSetClipbrdOwner(HAB, HWND hwnd) {
    if (hwnd != NULLHANDLE && hwnd != HWND_DESKTOP && !FindWindow(hwnd)) return FALSE;
    State().owner = hwnd;
    return TRUE;
}

HWND WinQueryClipbrdOwner(HAB) {
    const HWND owner = State().owner;
    return owner == HWND_DESKTOP ? owner : LiveOrNull(owner);
}

BOOL WinSetClipbrdViewer(HAB, HWND hwndNewClipViewer) {
    if (hwndNewClipViewer != NULLHANDLE && !FindWindow(hwndNewClipViewer)) return FALSE;
    State().viewer = hwndNewClipViewer;
    if (hwndNewClipViewer != NULLHANDLE && HasHost() && CurrentHost().notifiesViewerOnRegistration()) NotifyViewer();
    return TRUE;
}

HWND WinQueryClipbrdViewer(HAB) {
    return LiveOrNull(State().viewer);
}
