// SPDX-License-Identifier: GPL-3.0-or-later
// Private messages of the main dialog that act on the text control.

#include "app/prvn.h"

// UM_CLEARTEXT
void ClearSelection(HWND hwndDlg)
{
    WinSendMsg(TextControl(hwndDlg), MLM_CLEAR, MPVOID, MPVOID);
}

// UM_SETWRITABLE: the Read Only check mark and the settings stay as they are.
void MakeWritable(HWND hwndDlg)
{
    WinSendMsg(TextControl(hwndDlg), MLM_SETREADONLY, MPFROMLONG(FALSE), MPVOID);
}

// UM_SELECTCOPY: auto-prompt is not suspended here.
void SelectAndCopy(HWND hwndDlg)
{
    HWND hwndText = TextControl(hwndDlg);
    WinSendMsg(hwndText, MLM_SETSEL, MPFROMLONG(static_cast<ULONG>(-1)), MPFROMLONG(static_cast<ULONG>(-1)));
    WinSendMsg(hwndText, MLM_COPY, MPVOID, MPVOID);
}

// UM_CLEARALL: the clipboard is not touched.
void ClearAllText(HWND hwndDlg)
{
    HWND hwndText = TextControl(hwndDlg);
    SelectAllText(hwndText);
    WinSendMsg(hwndText, MLM_CLEAR, MPVOID, MPVOID);
}
