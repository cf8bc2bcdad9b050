// SPDX-License-Identifier: GPL-3.0-or-later
// The operations every part uses on the text control (a multi-line edit).

#include "app/prvn.h"

HWND TextControl(HWND hwndDlg)
{
    return WinWindowFromID(hwndDlg, IDC_TEXT);
}

BOOL HasText(HWND hwndText)
{
    return WinQueryWindowTextLength(hwndText) > 0 ? TRUE : FALSE;
}

// The whole text's byte count with every line break exported as CR LF: each
// of the (lines - 1) breaks counts once in the length and once more here.
ULONG QueryExportSize(HWND hwndText)
{
    ULONG cLines = LONGFROMMR(WinSendMsg(hwndText, MLM_QUERYLINECOUNT, MPVOID, MPVOID));
    ULONG cchText = LONGFROMMR(WinSendMsg(hwndText, MLM_QUERYTEXTLENGTH, MPVOID, MPVOID));
    return cLines + cchText - 1;
}

// The end point lies past the text's end by the line count; the control clamps it.
void SelectAllText(HWND hwndText)
{
    WinSendMsg(hwndText, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(QueryExportSize(hwndText)));
}

void EmptyText(HWND hwndText)
{
    WinSetWindowText(hwndText, "");
}

// Copies the whole text into pBlock, every line break as CR LF; the block
// holds exactly QueryExportSize bytes.
void ExportText(HWND hwndText, PVOID pBlock, ULONG cbExport)
{
    IPT iptStart = 0;
    ULONG cbCopy = cbExport;
    WinSendMsg(hwndText, MLM_SETIMPORTEXPORT, MPFROMP(pBlock), MPFROMLONG(cbExport));
    WinSendMsg(hwndText, MLM_EXPORT, MPFROMP(&iptStart), MPFROMP(&cbCopy));
}
