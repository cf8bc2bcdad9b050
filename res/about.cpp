// SPDX-License-Identifier: GPL-3.0-or-later
// The About dialog: a stand-alone dialog run modally by the main dialog when
// the "~About" pull-down opens. Only its OK button closes it.

#include "app/prvn.h"

HWND ShowAboutDialog(HWND hwndOwner, PVOID pCreateParams)
{
    // Given the main dialog, its frame owns the About dialog.
    HWND hwndDlg = WinLoadDlg(HWND_DESKTOP, FrameIfClient(hwndOwner), AboutDlgProc, 0, IDD_ABOUT, pCreateParams);
    WinShowWindow(hwndDlg, TRUE);
    return hwndDlg;
}

MRESULT AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
    case WM_CLOSE:
        LayoutProc(hwnd, hwnd, msg, mp1, mp2);
        return 0;

    case WM_COMMAND:
        // The picture, Enter and Esc do nothing: no command reaches the
        // default procedure, which would dismiss the dialog.
        if (SHORT1FROMMP(mp1) == IDC_ABOUT_OK)
            WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
        return 0;

    default:
        LayoutProc(hwnd, hwnd, msg, mp1, mp2);
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
