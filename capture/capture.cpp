// SPDX-License-Identifier: GPL-3.0-or-later
// The reaction to clipboard changes: the main dialog is the clipboard viewer
// and pastes the clipboard's text into the text control after every change.

#include "app/prvn.h"

// Ends the captured text's last line and leaves one empty line before the next.
static constexpr char szSeparator[] = "\n\n";

static BOOL ClipboardHoldsText(HWND hwndDlg)
{
    HAB hab = WinQueryAnchorBlock(hwndDlg);
    ULONG fsFmtInfo = 0;
    WinOpenClipbrd(hab);
    BOOL fText = WinQueryClipbrdFmtInfo(hab, CF_TEXT, &fsFmtInfo);
    WinCloseClipbrd(hab);
    return fText;
}

// WM_DRAWCLIPBOARD. Reads the switches as they stand at this moment: commands
// that change the clipboard themselves set them around their clipboard calls.
void CaptureClipboard(HWND hwndDlg)
{
    HWND hwndText = TextControl(hwndDlg);
    BOOL fText = ClipboardHoldsText(hwndDlg);

    if (!fAppendActive)
        EmptyText(hwndText);
    WinSendMsg(hwndText, MLM_PASTE, MPVOID, MPVOID);

    if (fAppendActive && fSeparatorActive) {
        if (!fText)
            return;
        WinSendMsg(hwndText, MLM_INSERT, MPFROMP(szSeparator), MPVOID);
    }

    if (fAutoPromptActive)
        WinPostMsg(hwndDlg, UM_AUTOPROMPT, MPVOID, MPVOID);
}

// UM_FOCUSPASTE: the first paste, which registers the viewer.
void FocusAndPaste(HWND hwndDlg)
{
    HWND hwndText = TextControl(hwndDlg);
    WinSetFocus(HWND_DESKTOP, hwndText);
    WinSendMsg(hwndText, MLM_PASTE, MPVOID, MPVOID);
}
