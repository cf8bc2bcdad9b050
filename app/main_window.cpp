// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame window with the main dialog loaded into it as its client.

#include "app/prvn.h"

HWND CreateMainWindow(HWND hwndOwner, PVOID pCreateParams)
{
    FRAMECDATA fcdata{};
    fcdata.cb = sizeof(FRAMECDATA);
    fcdata.flCreateFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                           FCF_TASKLIST | FCF_NOBYTEALIGN | FCF_ICON;
    fcdata.hmodResources = 0;
    fcdata.idResources = IDD_MAIN;

    // Created hidden and without a size: the settings place it during the
    // dialog's initialisation.
    HWND hwndFrame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, szPrvnTitle, 0, 0, 0, 0, 0, FrameIfClient(hwndOwner),
                                     HWND_TOP, IDD_MAIN, &fcdata, nullptr);
    if (hwndFrame == NULLHANDLE)
        return NULLHANDLE;

    WinLoadDlg(hwndFrame, hwndFrame, MainDlgProc, 0, IDD_MAIN, pCreateParams);
    WinShowWindow(hwndFrame, TRUE);
    return hwndFrame;
}
