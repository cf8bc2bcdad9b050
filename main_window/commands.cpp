// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands of the main window and the run-time switches they set.

#include "app/prvn.h"

BOOL fAppendActive = FALSE;
BOOL fAutoPromptActive = FALSE;
BOOL fSeparatorActive = FALSE;

static void ToggleReadOnly(HWND hwndDlg, HWND hwndFrame)
{
    BOOL fNewState = ToggleMenuCheck(hwndFrame, IDM_READONLY);
    WinSendMsg(TextControl(hwndDlg), MLM_SETREADONLY, MPFROMLONG(fNewState), MPVOID);
}

static void ToggleWordWrap(HWND hwndDlg, HWND hwndFrame)
{
    HWND hwndText = TextControl(hwndDlg);
    BOOL fNewState = ToggleMenuCheck(hwndFrame, IDM_WORDWRAP);
    WinSendMsg(hwndText, MLM_SETWRAP, MPFROMLONG(fNewState), MPVOID);
    WinUpdateWindow(hwndText);
}

// Append mode and auto-prompt mode exclude each other: turning one on turns
// the other off.
static void ToggleAppend(HWND hwndFrame)
{
    BOOL fNewState = ToggleMenuCheck(hwndFrame, IDM_APPEND);
    fAppendActive = fNewState;
    if (fNewState) {
        SetMenuCheck(hwndFrame, IDM_AUTOPROMPT, FALSE);
        fAutoPromptActive = FALSE;
    }
}

static void ToggleAutoPrompt(HWND hwndFrame)
{
    // Whichever way it goes, the next request is not to be skipped.
    fSkipPrompt = FALSE;
    BOOL fNewState = ToggleMenuCheck(hwndFrame, IDM_AUTOPROMPT);
    fAutoPromptActive = fNewState;
    if (fNewState) {
        SetMenuCheck(hwndFrame, IDM_APPEND, FALSE);
        fAppendActive = FALSE;
    }
}

static void ToggleMinimizeOnStartup(HWND hwndFrame)
{
    WinPos.fMinimizeOnStartup = ToggleMenuCheck(hwndFrame, IDM_MINIMIZE);
}

static void ToggleSeparator(HWND hwndFrame)
{
    BOOL fNewState = ToggleMenuCheck(hwndFrame, IDM_ADDSPACES);
    fSeparatorActive = fNewState;
    WinPos.fAddSpacesToAppend = fNewState;
}

// The capture of our own copy runs inside MLM_COPY and must not prompt.
static void CopyTextToClipboard(HWND hwndDlg)
{
    HWND hwndText = TextControl(hwndDlg);
    BOOL fWasAutoPrompt = fAutoPromptActive;
    fAutoPromptActive = FALSE;
    SelectAllText(hwndText);
    WinSendMsg(hwndText, MLM_COPY, MPVOID, MPVOID);
    fAutoPromptActive = fWasAutoPrompt;
}

// The capture set off by emptying the clipboard runs inside the close that
// follows; with both modes off it only empties the text.
static void ClearClipboardAndText(HWND hwndDlg, HWND hwndFrame)
{
    BOOL fWasAutoPrompt = fAutoPromptActive;
    fAutoPromptActive = FALSE;
    BOOL fWasAppend = fAppendActive;
    fAppendActive = FALSE;

    HAB hab = WinQueryAnchorBlock(hwndFrame);
    WinOpenClipbrd(hab);
    WinSetClipbrdOwner(hab, HWND_DESKTOP);
    WinCloseClipbrd(hab);

    WinOpenClipbrd(hab);
    WinEmptyClipbrd(hab);
    WinCloseClipbrd(hab);

    WinSendMsg(hwndDlg, UM_CLEARALL, MPVOID, MPVOID);

    WinOpenClipbrd(hab);
    WinSetClipbrdOwner(hab, TextControl(hwndDlg));
    WinCloseClipbrd(hab);

    fAppendActive = fWasAppend;
    fAutoPromptActive = fWasAutoPrompt;
}

void HandleMenuCommand(HWND hwndDlg, HWND hwndFrame, USHORT usCommand)
{
    switch (usCommand) {
    case IDM_PRINT:
        if (HasText(TextControl(hwndDlg)))
            PrintText(hwndDlg);
        break;
    case IDM_SAVE:
        if (HasText(TextControl(hwndDlg)))
            WinSendMsg(hwndDlg, UM_SAVEFILE, MPVOID, MPVOID);
        break;
    case IDM_READONLY:
        ToggleReadOnly(hwndDlg, hwndFrame);
        break;
    case IDM_WORDWRAP:
        ToggleWordWrap(hwndDlg, hwndFrame);
        break;
    case IDM_COPYTOCLIP:
        CopyTextToClipboard(hwndDlg);
        break;
    case IDM_APPEND:
        ToggleAppend(hwndFrame);
        break;
    case IDM_AUTOPROMPT:
        ToggleAutoPrompt(hwndFrame);
        break;
    case IDM_PASTEFROMCLIP:
        // The paste rule of the text control empties it first outside append mode.
        WinSendMsg(TextControl(hwndDlg), MLM_PASTE, MPVOID, MPVOID);
        break;
    case IDM_CLEAR:
        WinSendMsg(hwndDlg, UM_CLEARALL, MPVOID, MPVOID);
        break;
    case IDM_CLEARBOTH:
        ClearClipboardAndText(hwndDlg, hwndFrame);
        break;
    case IDM_MINIMIZE:
        ToggleMinimizeOnStartup(hwndFrame);
        break;
    case IDM_ADDSPACES:
        ToggleSeparator(hwndFrame);
        break;
    default:
        break;
    }
}
