// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog: the frame's client, the clipboard viewer and the owner of
// the text control. Routes every message to the part that handles it and
// carries out its own initialisation and shutdown.

#include "app/prvn.h"

ULONG ulBootDrive = 0;

static void InitMainDialog(HWND hwndDlg, HWND hwndFrame, MPARAM mp1, MPARAM mp2)
{
    LayoutProc(hwndFrame, hwndDlg, WM_INITDLG, mp1, mp2);

    auto* pData = static_cast<WindowData*>(WinQueryWindowPtr(hwndDlg, QWL_USER));
    WinAssociateHelpInstance(pData != nullptr ? pData->hwndHelp : NULLHANDLE, hwndFrame);

    SWP swpDesktop{};
    WinQueryWindowPos(HWND_DESKTOP, &swpDesktop);
    LoadSettings(hwndDlg, swpDesktop.cx, swpDesktop.cy);

    fSkipPrompt = TRUE;
    ApplySettings(hwndDlg, hwndFrame);

    HWND hwndText = TextControl(hwndDlg);
    WinSendMsg(hwndText, MLM_SETTEXTLIMIT, MPFROMLONG(TEXT_LIMIT), MPVOID);

    // The previous procedure must be in place before the control sees another message.
    PFNWP pfnPrevTextProc = WinSubclassWindow(hwndText, TextSubclassProc);
    WinSetWindowPtr(hwndText, QWL_USER, reinterpret_cast<PVOID>(pfnPrevTextProc));

    EmptyText(hwndText);
    WinSendMsg(hwndDlg, UM_FOCUSPASTE, MPVOID, MPVOID);

    DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &ulBootDrive, sizeof(ulBootDrive));
}

static void DestroyMainDialog(HWND hwndDlg, HWND hwndFrame, MPARAM mp1, MPARAM mp2)
{
    WinAssociateHelpInstance(NULLHANDLE, hwndFrame);
    LayoutProc(hwndFrame, hwndDlg, WM_DESTROY, mp1, mp2);
}

MRESULT MainDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto* pData = static_cast<const WindowData*>(WinQueryWindowPtr(hwnd, QWL_USER));
    HWND hwndFrame = WinQueryWindow(hwnd, QW_PARENT);

    switch (msg) {
    case WM_DESTROY:
        DestroyMainDialog(hwnd, hwndFrame, mp1, mp2);
        return 0;

    case WM_COMMAND:
        // Never passed on: default processing would dismiss the dialog.
        HandleMenuCommand(hwnd, hwndFrame, SHORT1FROMMP(mp1));
        return 0;

    case WM_CLOSE:
        // The windows are destroyed by the entry once the loop has ended.
        WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
        return 0;

    case WM_INITMENU:
        HandleInitMenu(hwnd, pData, SHORT1FROMMP(mp1));
        return 0;

    case WM_INITDLG:
        InitMainDialog(hwnd, hwndFrame, mp1, mp2);
        return MRFROMLONG(FALSE);

    case WM_SAVEAPPLICATION:
        SaveSettings(hwndFrame);
        return 0;

    case WM_TRANSLATEACCEL:
        // The frame's own keys (menu bar, system menu) work with the focus in the dialog.
        if (WinSendMsg(hwndFrame, msg, mp1, mp2) != nullptr)
            return MRFROMLONG(TRUE);
        return WinDefDlgProc(hwnd, msg, mp1, mp2);

    case WM_DRAWCLIPBOARD:
        CaptureClipboard(hwnd);
        return 0;

    case WM_BEGINDRAG:
        return 0;

    case UM_FOCUSPASTE:
        FocusAndPaste(hwnd);
        return 0;

    case UM_SAVEFILE:
        HandleSaveFile(hwnd);
        return 0;

    case UM_CLEARTEXT:
        ClearSelection(hwnd);
        return 0;

    case UM_SETWRITABLE:
        MakeWritable(hwnd);
        return 0;

    case UM_SELECTCOPY:
        SelectAndCopy(hwnd);
        return 0;

    case UM_CLEARALL:
        ClearAllText(hwnd);
        return 0;

    case UM_AUTOPROMPT:
        HandleAutoPrompt(hwnd);
        return 0;

    default:
        LayoutProc(hwndFrame, hwnd, msg, mp1, mp2);
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
