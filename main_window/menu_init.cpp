// SPDX-License-Identifier: GPL-3.0-or-later
// Action-bar items with empty pull-downs act when they are opened.

#include "app/prvn.h"

void HandleInitMenu(HWND hwndDlg, const WindowData* pData, USHORT usItem)
{
    switch (usItem) {
    case IDM_ABOUT:
        WinProcessDlg(ShowAboutDialog(hwndDlg, nullptr));
        break;
    case IDM_HELP:
        if (pData != nullptr && pData->hwndHelp != NULLHANDLE)
            WinSendMsg(pData->hwndHelp, HM_HELP_CONTENTS, MPVOID, MPVOID);
        break;
    default:
        break;
    }
}
