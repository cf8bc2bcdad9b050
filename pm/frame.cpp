// SPDX-License-Identifier: GPL-3.0-or-later
// The frame class. The frame's border, title bar and menu take the edges of
// its rectangle; the client gets the rest whenever the frame is sized.
#include "pm/frame.h"

#include <algorithm>

#include "pm/accel.h"
#include "pm/classes.h"
#include "pm/pointer.h"
#include "pm/window_tree.h"

namespace pm {

namespace {

// One module and one id serve the menu, the icon and the accelerator table alike.
struct FrameResources {
    HMODULE hmod = 0;
    ULONG id = 0;
};

// A sizing border wins over a dialog border when both are asked for. The dialog border can come
// from the creation flags or from the window style.
FrameBorder BorderKindOf(const Window& w, ULONG flags) {
    if (flags & FCF_SIZEBORDER) return FrameBorder::Size;
    if ((flags & FCF_DLGBORDER) || (w.style & FS_DLGBORDER)) return FrameBorder::Dialog;
    return FrameBorder::None;
}

POINTL BorderOf(const Window& w, ULONG flags) {
    switch (BorderKindOf(w, flags)) {
    case FrameBorder::Size:
        return POINTL{WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER), WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER)};
    case FrameBorder::Dialog:
        return POINTL{WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME), WinQuerySysValue(HWND_DESKTOP, SV_CYDLGFRAME)};
    default: return POINTL{0, 0};
    }
}

LONG TitleBarHeight(ULONG flags) {
    return (flags & FCF_TITLEBAR) ? WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) : 0;
}

// Goes by the menu window that is there, not by FCF_MENU, so a menu added or removed later changes
// the insets too.
LONG MenuHeight(HWND frame) {
    return WinWindowFromID(frame, FID_MENU) ? WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) : 0;
}

// How far the client area lies inside the frame rectangle on each side.
RECTL InsetsOf(HWND frame) {
    const Window* w = FindWindow(frame);
    const FrameData* data = FrameDataOf(frame);
    if (!w || !data) return RECTL{0, 0, 0, 0};
    const POINTL border = BorderOf(*w, data->flags);
    // The origin is at the bottom left, so the title bar and menu add to the top inset alone. A
    // border of 4, a title bar of 20 and a menu of 18 give 4, 4, 4 and 42.
    return RECTL{border.x, border.y, border.x, border.y + TitleBarHeight(data->flags) + MenuHeight(frame)};
}

// A missing control is skipped. Sizes are held at zero or more, because a frame smaller than its
// insets would otherwise ask for a negative width or height.
void PlaceControl(HWND control, LONG x, LONG y, LONG cx, LONG cy) {
    if (control)
        WinSetWindowPos(control, NULLHANDLE, x, y, std::max<LONG>(cx, 0), std::max<LONG>(cy, 0), SWP_MOVE | SWP_SIZE);
}

// The action bar sits at the top of the client area's rectangle, the client below it.
void SizeFrameControls(HWND frame) {
    const Window* w = FindWindow(frame);
    if (!w) return;
    const RECTL in = InsetsOf(frame);
    // A frame of 300 by 200 with insets 4, 4, 4 and 42 has width 292 and top 158: a menu 18 high
    // goes at y 158, and the client at y 4 with height 154.
    const LONG width = w->cx - in.xLeft - in.xRight;
    const LONG top = w->cy - in.yTop;
    const HWND menu = WinWindowFromID(frame, FID_MENU);
    const LONG menuHeight = MenuHeight(frame);
    PlaceControl(menu, in.xLeft, top, width, menuHeight);
    PlaceControl(WinWindowFromID(frame, FID_CLIENT), in.xLeft, in.yBottom, width, top - in.yBottom);
}

void SetIcon(HWND frame, HPOINTER icon) {
    Window* w = FindWindow(frame);
    FrameData* data = FrameDataOf(frame);
    if (!w || !data) return;
    // Recorded even when there is no peer to show it. A handle without an image gives the peer an
    // empty one.
    data->icon = icon;
    if (!w->peer) return;
    const Image* image = PointerImage(icon);
    w->peer->setIcon(image ? *image : Image{});
}

// Relies on PrepareFrame having attached the data; without it nothing is loaded.
void Create(HWND frame, const FrameResources& res) {
    FrameData* data = FrameDataOf(frame);
    if (!data) return;
    const ULONG flags = data->flags;
    if (flags & FCF_MENU) WinLoadMenu(frame, res.hmod, res.id);
    if (flags & FCF_ICON) {
        // Kept apart from data->icon, which a later WM_SETICON overwrites; the handle to free
        // would be lost otherwise.
        data->loadedIcon = WinLoadPointer(HWND_DESKTOP, res.hmod, res.id);
        if (data->loadedIcon) SetIcon(frame, data->loadedIcon);
    }
    if (flags & FCF_ACCELTABLE) {
        data->loadedAccel = WinLoadAccelTable(NULLHANDLE, res.hmod, res.id);
        if (data->loadedAccel) WinSetAccelTable(NULLHANDLE, data->loadedAccel, frame);
    }
    // Comes after the menu is loaded, so that a layout caused by the new size already counts the
    // menu's height.
    if (flags & FCF_SHELLPOSITION) {
        SWP swp{};
        if (WinQueryTaskSizePos(NULLHANDLE, 0, &swp))
            WinSetWindowPos(frame, NULLHANDLE, swp.x, swp.y, swp.cx, swp.cy, SWP_MOVE | SWP_SIZE);
    }
}

// What the frame loaded for itself goes with it; an icon or a table the
// program gave it stays the program's.
void FreeLoadedResources(HWND frame) {
    FrameData* data = FrameDataOf(frame);
    if (!data) return;
    WinDestroyPointer(data->loadedIcon);
    DestroyAccelTable(data->loadedAccel);
    // Cleared so that a second call cannot destroy the same objects again.
    data->loadedIcon = NULLHANDLE;
    data->loadedAccel = NULLHANDLE;
}

// The window that answers for a frame: its client, or the frame itself when it has none.
HWND ClientOrFrame(HWND frame) {
    const HWND client = WinWindowFromID(frame, FID_CLIENT);
    return client ? client : frame;
}

// Without a client the message is answered with 0 and goes no further.
MRESULT PassToClient(HWND frame, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const HWND client = WinWindowFromID(frame, FID_CLIENT);
    return client ? WinSendMsg(client, msg, mp1, mp2) : MRFROMLONG(0);
}

bool IsOwnedBy(HWND hwnd, HWND owner) {
    // Starts at the owner, so a window does not count as owned by itself.
    for (HWND o = WinQueryWindow(hwnd, QW_OWNER); o != NULLHANDLE; o = WinQueryWindow(o, QW_OWNER))
        if (o == owner) return true;
    return false;
}

// The frontmost top-level window the user can answer that frame owns,
// directly or through the windows it owns.
HWND FrontmostOwnedBy(HWND frame) {
    // QW_TOP starts at the front and QW_NEXT steps backward, so the first match is the frontmost.
    for (HWND top = WinQueryWindow(HWND_DESKTOP, QW_TOP); top != NULLHANDLE; top = WinQueryWindow(top, QW_NEXT))
        if (WinIsWindowVisible(top) && WinIsWindowEnabled(top) && IsOwnedBy(top, frame)) return top;
    return NULLHANDLE;
}

}  // namespace

// Puts the flags where both the peer and the window procedure find them. Without control data the
// flags stay 0, and only the window style can give a border. The specification is filled in before
// the data moves into the window, as the local pointer is null afterwards.
void PrepareFrame(Window& w, PeerSpec& peerSpec, const void* ctlData) {
    static ULONG framesMade = 0;
    auto data = std::make_unique<FrameData>();
    // Counts from 1 across all frames; MainClient compares these numbers to find the oldest.
    data->made = ++framesMade;
    if (const auto* fcd = static_cast<const FRAMECDATA*>(ctlData)) data->flags = fcd->flCreateFlags;
    peerSpec.frameFlags = data->flags;
    peerSpec.border = BorderKindOf(w, data->flags);
    w.data = std::move(data);
}

FrameData* FrameDataOf(HWND hwnd) {
    return DataOf<FrameData>(hwnd);
}

HWND DialogContaining(HWND hwnd) {
    // The search begins with hwnd itself, so a dialog's own handle gives that dialog.
    for (const Window* w = FindWindow(hwnd); w; w = FindWindow(w->parent))
        if (const FrameData* data = FrameDataOf(w->hwnd); data && data->dialog) return w->hwnd;
    return NULLHANDLE;
}

void SendSaveApplication() {
    // Walks a copy, since a client may create or destroy windows while it handles the message and
    // so change the list under the loop.
    for (HWND top : std::vector<HWND>(*ChildrenOf(HWND_DESKTOP)))
        if (FrameDataOf(top)) WinSendMsg(ClientOrFrame(top), WM_SAVEAPPLICATION, MPVOID, MPVOID);
}

HWND MainClient() {
    HWND main = NULLHANDLE;
    ULONG oldest = 0;
    for (HWND top : *ChildrenOf(HWND_DESKTOP)) {
        const FrameData* data = FrameDataOf(top);
        // Compares creation numbers because the list's order is front to back, not by age. With
        // frames numbered 3, 1 and 2, of which 3 and 2 have FCF_TASKLIST, the choice is 2.
        if (data && (data->flags & FCF_TASKLIST) && (!main || data->made < oldest)) {
            main = top;
            oldest = data->made;
        }
    }
    return main ? WinWindowFromID(main, FID_CLIENT) : NULLHANDLE;
}

MRESULT FrameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        // A frame created without FRAMECDATA loads no resources. FALSE lets the creation go on.
        if (const auto* fcd = static_cast<const FRAMECDATA*>(mp1))
            Create(hwnd, FrameResources{fcd->hmodResources, fcd->idResources});
        return MRFROMLONG(FALSE);
    case WM_DESTROY: FreeLoadedResources(hwnd); return MRFROMLONG(0);
    case WM_WINDOWPOSCHANGED: SizeFrameControls(hwnd); return MRFROMLONG(0);
    // Reports the bare border, without the title bar and menu that InsetsOf adds.
    case WM_QUERYBORDERSIZE: {
        auto* border = static_cast<POINTL*>(mp1);
        const Window* w = FindWindow(hwnd);
        const FrameData* data = FrameDataOf(hwnd);
        if (!border || !w || !data) return MRFROMLONG(FALSE);
        *border = BorderOf(*w, data->flags);
        return MRFROMLONG(TRUE);
    }
    case WM_SETICON: SetIcon(hwnd, reinterpret_cast<HPOINTER>(mp1)); return MRFROMLONG(TRUE);
    case WM_SYSCOMMAND:
        // Posted rather than sent, so the client handles the close from the queue, after this call
        // has returned. Other system commands are swallowed with the answer 0.
        if (SHORT1FROMMP(mp1) == SC_CLOSE) WinPostMsg(ClientOrFrame(hwnd), WM_CLOSE, MPVOID, MPVOID);
        return MRFROMLONG(0);
    // These belong to the program's own code, which sits in the client; its answer becomes the
    // frame's.
    case WM_COMMAND:
    case WM_INITMENU:
    case WM_HELP: return PassToClient(hwnd, msg, mp1, mp2);
    case WM_TRANSLATEACCEL: return MRFROMLONG(TranslateAccel(hwnd, static_cast<const QMSG*>(mp1)));
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm

namespace pm::input {

// A frame that a modal thing has disabled is still waiting for it: the
// request is ignored, and the modal window comes to the front to be answered.
void CloseRequested(HWND frame) {
    if (!FindWindow(frame)) return;
    if (!WinIsWindowEnabled(frame)) {
        // When no owned window is visible and enabled, the request is simply dropped.
        if (const HWND modal = FrontmostOwnedBy(frame))
            WinSetWindowPos(modal, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
        return;
    }
    // Takes the same way as a system command: the frame receives SC_CLOSE first and then posts
    // WM_CLOSE to its client, so a subclassed frame can step in.
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
}

void SaveRequested() {
    SendSaveApplication();
}

void DisplayLost() {
    // Must come first: the clients run their own code while saving, and by then no window should
    // still reach for a peer on the lost display.
    ForgetAllPeers();
    SendSaveApplication();
}

}  // namespace pm::input

using namespace pm;

BOOL WinCalcFrameRect(HWND hwndFrame, RECTL* prcl, BOOL fClient) {
    if (!prcl || !FrameDataOf(hwndFrame)) return FALSE;
    // Uses the insets of the frame as it is now, with its menu if it has one.
    const RECTL in = InsetsOf(hwndFrame);
    const LONG sign = fClient ? 1 : -1;  // TRUE: frame to client; FALSE: client to frame
    // The rectangle is changed in place. With insets 4, 4, 4 and 42, the frame rectangle 0, 0,
    // 300, 200 becomes the client rectangle 4, 4, 296, 158, and FALSE turns that back. Nothing is
    // clamped, so a rectangle smaller than the insets comes out with its edges crossed.
    prcl->xLeft += sign * in.xLeft;
    prcl->yBottom += sign * in.yBottom;
    prcl->xRight -= sign * in.xRight;
    prcl->yTop -= sign * in.yTop;
    return TRUE;
}
