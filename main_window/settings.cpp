// SPDX-License-Identifier: GPL-3.0-or-later
// The settings record: loaded or defaulted when the main dialog initialises,
// applied to the window, and written back when the window system asks the
// program to save its state.

#include "app/prvn.h"

WinPosRecord WinPos{};
HINI hiniSettings = NULLHANDLE;
ULONG cbWinPos = 0;

static constexpr char szProfileFile[] = "PRVN.INI";
static constexpr char szProfileApp[] = "PRVN";
static constexpr char szProfileKey[] = "WINPOS";

static void SetDefaults(LONG cx, LONG cy)
{
    WinPos = WinPosRecord{};
    WinPos.x = 200;
    WinPos.y = 150;
    WinPos.cx = cx;
    WinPos.cy = cy;
    WinPos.fAddSpacesAtEnd = 1;
}

void LoadSettings(HWND hwndDlg, LONG cxScreen, LONG cyScreen)
{
    hiniSettings = PrfOpenProfile(WinQueryAnchorBlock(hwndDlg), szProfileFile);
    if (hiniSettings == NULLHANDLE) {
        SetDefaults(cxScreen / 4, cyScreen / 3);
        return;
    }

    // Only a value of exactly the record's size is taken; anything else is
    // ignored as a whole.
    PrfQueryProfileSize(hiniSettings, szProfileApp, szProfileKey, &cbWinPos);
    if (cbWinPos == sizeof(WinPosRecord))
        PrfQueryProfileData(hiniSettings, szProfileApp, szProfileKey, &WinPos, &cbWinPos);
    else
        SetDefaults(cxScreen - cxScreen / 4, cyScreen - cyScreen / 3);
}

// The control starts writable without word wrap, the switches off and the menu
// unchecked, so only switches that are on change anything.
void ApplySettings(HWND hwndDlg, HWND hwndFrame)
{
    HWND hwndText = TextControl(hwndDlg);

    if (WinPos.fReadOnly) {
        WinSendMsg(hwndText, MLM_SETREADONLY, MPFROMLONG(TRUE), MPVOID);
        SetMenuCheck(hwndFrame, IDM_READONLY, TRUE);
    }
    if (WinPos.fWordWrap) {
        WinSendMsg(hwndText, MLM_SETWRAP, MPFROMLONG(TRUE), MPVOID);
        SetMenuCheck(hwndFrame, IDM_WORDWRAP, TRUE);
    }
    if (WinPos.fAppend) {
        fAppendActive = TRUE;
        SetMenuCheck(hwndFrame, IDM_APPEND, TRUE);
    }
    if (WinPos.fAutoPrompt) {
        fAutoPromptActive = TRUE;
        SetMenuCheck(hwndFrame, IDM_AUTOPROMPT, TRUE);
    }
    if (WinPos.fAddSpacesToAppend) {
        fSeparatorActive = TRUE;
        SetMenuCheck(hwndFrame, IDM_ADDSPACES, TRUE);
    }

    // Not shown or activated here: the frame is shown once the dialog is ready.
    if (WinPos.fMinimizeOnStartup) {
        SetMenuCheck(hwndFrame, IDM_MINIMIZE, TRUE);
        WinSetWindowPos(hwndFrame, NULLHANDLE, WinPos.x, WinPos.y, WinPos.cx, WinPos.cy,
                        SWP_MINIMIZE | SWP_MOVE | SWP_SIZE);
    } else {
        WinSetWindowPos(hwndFrame, NULLHANDLE, WinPos.x, WinPos.y, WinPos.cx, WinPos.cy, SWP_MOVE | SWP_SIZE);
    }
}

// Restoring first makes a minimised or maximised window save its normal
// position and size.
void SaveSettings(HWND hwndFrame)
{
    WinSetWindowPos(hwndFrame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE);

    WinPos.fReadOnly = QueryMenuCheck(hwndFrame, IDM_READONLY);
    WinPos.fWordWrap = QueryMenuCheck(hwndFrame, IDM_WORDWRAP);
    WinPos.fAppend = QueryMenuCheck(hwndFrame, IDM_APPEND);
    WinPos.fAutoPrompt = QueryMenuCheck(hwndFrame, IDM_AUTOPROMPT);

    SWP swp{};
    WinQueryWindowPos(hwndFrame, &swp);
    WinPos.x = swp.x;
    WinPos.y = swp.y;
    WinPos.cx = swp.cx;
    WinPos.cy = swp.cy;

    PrfWriteProfileData(hiniSettings, szProfileApp, szProfileKey, &WinPos, sizeof(WinPosRecord));
}
