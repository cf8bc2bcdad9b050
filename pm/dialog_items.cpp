// SPDX-License-Identifier: GPL-3.0-or-later
// Calls on a dialog's items by id.
#include "pm/pm.h"

// Each call finds the item's window from the dialog and id, then passes the remaining arguments to
// the matching window call and returns its result.
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
    // Emptied first, so a usable buffer holds a terminated string even if the query writes
    // nothing.
    if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = '\0';
    return static_cast<ULONG>(WinQueryWindowText(WinWindowFromID(hwndDlg, idItem), cchBufferMax, pchBuffer));
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
    return WinSetWindowText(WinWindowFromID(hwndDlg, idItem), pszText);
}

LONG WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem) {
    return WinQueryWindowTextLength(WinWindowFromID(hwndDlg, idItem));
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinSendMsg(WinWindowFromID(hwndDlg, idItem), msg, mp1, mp2);
}
