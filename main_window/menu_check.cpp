// SPDX-License-Identifier: GPL-3.0-or-later
// Check marks of the main frame's menu, the on-screen state of the switches.

#include "app/prvn.h"

static HWND FrameMenu(HWND hwndFrame)
{
    return WinWindowFromID(hwndFrame, FID_MENU);
}

BOOL QueryMenuCheck(HWND hwndFrame, USHORT usItem)
{
    MRESULT mr =
        WinSendMsg(FrameMenu(hwndFrame), MM_QUERYITEMATTR, MPFROM2SHORT(usItem, TRUE), MPFROMSHORT(MIA_CHECKED));
    return SHORT1FROMMR(mr) != 0 ? TRUE : FALSE;
}

void SetMenuCheck(HWND hwndFrame, USHORT usItem, BOOL fChecked)
{
    WinSendMsg(FrameMenu(hwndFrame), MM_SETITEMATTR, MPFROM2SHORT(usItem, TRUE),
               MPFROM2SHORT(MIA_CHECKED, fChecked ? MIA_CHECKED : 0));
}

// Returns the new state: 1 when the item was unchecked, 0 when it was checked.
BOOL ToggleMenuCheck(HWND hwndFrame, USHORT usItem)
{
    BOOL fNewState = QueryMenuCheck(hwndFrame, usItem) ? FALSE : TRUE;
    SetMenuCheck(hwndFrame, usItem, fNewState);
    return fNewState;
}
