// SPDX-License-Identifier: GPL-3.0-or-later
// The layout procedure every dialog hands its messages to. A stand-alone
// dialog (owner and dialog the same window) gets its menu, accelerators, icon
// and the shell's suggested position; a client dialog becomes its frame's
// client, sizes the frame around itself and scales its children in proportion
// to the layout captured at initialisation.

#include <cstdint>
#include <cstdlib>

#include "app/prvn.h"

// The owner record's first field is the table pointer; the layout manager
// touches nothing else in it.
static LayoutTable** OwnerRecord(HWND hwndDlg)
{
    return static_cast<LayoutTable**>(WinQueryWindowPtr(hwndDlg, QWL_USER));
}

static void PlaceWindow(HWND hwnd, LONG cx, LONG cy)
{
    SWP swp{};
    WinQueryTaskSizePos(NULLHANDLE, 0, &swp);
    LONG x = swp.x;
    LONG y = swp.y;

    LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    if (y + cy > cyScreen)
        y = cyScreen - cy;
    if (x + cx > cxScreen)
        x = cxScreen - cx;

    WinSetWindowPos(hwnd, NULLHANDLE, x, y, cx, cy, SWP_SIZE | SWP_MOVE);
}

static void InitStandAlone(HWND hwndDlg)
{
    ULONG id = WinQueryWindowUShort(hwndDlg, QWS_ID);

    WinLoadMenu(hwndDlg, 0, id);
    HACCEL haccel = WinLoadAccelTable(NULLHANDLE, 0, id);
    if (haccel != NULLHANDLE)
        WinSetAccelTable(NULLHANDLE, haccel, hwndDlg);

    RECTL rcl{};
    WinQueryWindowRect(hwndDlg, &rcl);
    LONG cx = rcl.xRight;
    LONG cy = rcl.yTop;
    if (WinWindowFromID(hwndDlg, FID_MENU) != NULLHANDLE)
        cy += WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    PlaceWindow(hwndDlg, cx, cy);

    HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, 0, id);
    if (hptr == NULLHANDLE)
        hptr = WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE);
    WinSendMsg(hwndDlg, WM_SETICON, reinterpret_cast<MPARAM>(hptr), MPVOID);
}

static ULONG CountChildren(HWND hwndDlg)
{
    ULONG cChildren = 0;
    HENUM henum = WinBeginEnumWindows(hwndDlg);
    while (WinGetNextWindow(henum) != NULLHANDLE)
        ++cChildren;
    WinEndEnumWindows(henum);
    return cChildren;
}

static LayoutTable* CaptureLayout(HWND hwndDlg)
{
    ULONG cChildren = CountChildren(hwndDlg);
    auto* pTable = static_cast<LayoutTable*>(std::calloc(cChildren + 2, sizeof(LayoutTable)));
    if (pTable == nullptr)
        return nullptr;

    WinQueryWindowPos(hwndDlg, &pTable[0]);

    // A child that cannot be queried or has no extent is left out: the next
    // one takes its entry.
    ULONG iEntry = 1;
    HENUM henum = WinBeginEnumWindows(hwndDlg);
    for (HWND hwndChild = WinGetNextWindow(henum); hwndChild != NULLHANDLE && iEntry <= cChildren;
         hwndChild = WinGetNextWindow(henum)) {
        SWP& entry = pTable[iEntry];
        if (WinQueryWindowPos(hwndChild, &entry) && entry.cx != 0 && entry.cy != 0) {
            entry.hwnd = hwndChild;
            ++iEntry;
        }
    }
    WinEndEnumWindows(henum);

    pTable[iEntry].hwnd = NULLHANDLE;
    return pTable;
}

static void InitClient(HWND hwndFrame, HWND hwndDlg, LayoutTable** ppTable)
{
    WinSetWindowUShort(hwndDlg, QWS_ID, FID_CLIENT);

    RECTL rcl{};
    WinQueryWindowRect(hwndDlg, &rcl);

    // Shifting the client rectangle by the border puts the frame's corner at 0,0,
    // so the frame rectangle's right and top are its width and height.
    POINTL ptlBorder{};
    WinSendMsg(hwndFrame, WM_QUERYBORDERSIZE, MPFROMP(&ptlBorder), MPVOID);
    rcl.xLeft += ptlBorder.x;
    rcl.xRight += ptlBorder.x;
    rcl.yBottom += ptlBorder.y;
    rcl.yTop += ptlBorder.y;
    WinCalcFrameRect(hwndFrame, &rcl, FALSE);
    PlaceWindow(hwndFrame, rcl.xRight, rcl.yTop);

    // Without an owner record there is nowhere to keep a table.
    if (ppTable != nullptr)
        *ppTable = CaptureLayout(hwndDlg);
}

// Products are taken in 64 bits so that no size a window can report overflows;
// for every size that fits the result is the 32-bit one.
static LONG Scale(LONG value, LONG now, LONG captured)
{
    return static_cast<LONG>(static_cast<std::int64_t>(value) * now / captured);
}

static LONG Correct(LONG wanted, LONG actual)
{
    return static_cast<LONG>(2 * static_cast<std::int64_t>(wanted) - actual);
}

static void Rescale(HWND hwndDlg)
{
    LayoutTable** ppTable = OwnerRecord(hwndDlg);
    if (ppTable == nullptr || *ppTable == nullptr)
        return;
    const LayoutTable* pTable = *ppTable;

    SWP swpDlg{};
    if (!WinQueryWindowPos(hwndDlg, &swpDlg) || swpDlg.cx == 0 || swpDlg.cy == 0)
        return;
    // A layout captured without extent has nothing to scale from.
    if (pTable[0].cx == 0 || pTable[0].cy == 0)
        return;

    for (const SWP* entry = &pTable[1]; entry->hwnd != NULLHANDLE; ++entry) {
        LONG x = Scale(entry->x, swpDlg.cx, pTable[0].cx);
        LONG y = Scale(entry->y, swpDlg.cy, pTable[0].cy);
        LONG cx = Scale(entry->cx, swpDlg.cx, pTable[0].cx);
        LONG cy = Scale(entry->cy, swpDlg.cy, pTable[0].cy);
        WinSetWindowPos(entry->hwnd, NULLHANDLE, x, y, cx, cy, SWP_SIZE | SWP_MOVE);

        // A control that offsets itself is asked once more for the mirror
        // image of its error.
        SWP swpActual{};
        if (WinQueryWindowPos(entry->hwnd, &swpActual) && (swpActual.x != x || swpActual.y != y))
            WinSetWindowPos(entry->hwnd, NULLHANDLE, Correct(x, swpActual.x), Correct(y, swpActual.y),
                            Correct(cx, swpActual.cx), Correct(cy, swpActual.cy), SWP_SIZE | SWP_MOVE);
    }
}

static void SizeChanged(HWND hwndDlg, MPARAM mp1)
{
    LayoutTable** ppTable = OwnerRecord(hwndDlg);
    if (ppTable == nullptr || *ppTable == nullptr)
        return;

    const SWP* aswp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
    const SWP& swpNew = aswp[0];
    const SWP& swpOld = aswp[1];
    if (swpNew.cx != swpOld.cx || swpNew.cy != swpOld.cy)
        WinSendMsg(hwndDlg, WM_SIZE, MPFROM2SHORT(static_cast<USHORT>(swpOld.cx), static_cast<USHORT>(swpOld.cy)),
                   MPFROM2SHORT(static_cast<USHORT>(swpNew.cx), static_cast<USHORT>(swpNew.cy)));
}

static void FreeLayout(HWND hwndDlg)
{
    LayoutTable** ppTable = OwnerRecord(hwndDlg);
    if (ppTable == nullptr)
        return;
    std::free(*ppTable);
    std::free(ppTable);
    WinSetWindowPtr(hwndDlg, QWL_USER, nullptr);
}

MRESULT LayoutProc(HWND hwndOwner, HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    bool fClient = hwndOwner != hwndDlg;

    switch (msg) {
    case WM_DESTROY:
        FreeLayout(hwndDlg);
        break;

    case WM_SIZE:
        if (fClient)
            Rescale(hwndDlg);
        break;

    case WM_CLOSE:
        WinDismissDlg(hwndOwner, DID_CANCEL);
        WinDestroyWindow(hwndOwner);
        break;

    case WM_INITDLG: {
        // Until the table is complete every size message finds none.
        auto* ppTable = static_cast<LayoutTable**>(PVOIDFROMMP(mp2));
        WinSetWindowPtr(hwndDlg, QWL_USER, ppTable);
        if (ppTable != nullptr)
            *ppTable = nullptr;
        if (fClient)
            InitClient(hwndOwner, hwndDlg, ppTable);
        else
            InitStandAlone(hwndDlg);
        break;
    }

    case WM_WINDOWPOSCHANGED:
        if (fClient)
            SizeChanged(hwndDlg, mp1);
        break;
    }
    return 0;
}
