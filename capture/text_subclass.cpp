// SPDX-License-Identifier: GPL-3.0-or-later
// The text control's subclass: every paste that reaches the control passes the
// paste rule first, and a drag gesture starts the drag-out. No message is
// swallowed; the control's own procedure always runs afterwards.

#include <cstring>

#include "app/prvn.h"

BOOL fFirstPaste = TRUE;

// The first paste makes the owner, the main dialog, the clipboard viewer. A
// notification delivered during the registration may already have pasted (and
// added a separator); emptying again leaves exactly one copy of the text.
static void FirstPaste(HWND hwndText)
{
    fFirstPaste = FALSE;
    EmptyText(hwndText);

    HAB hab = WinQueryAnchorBlock(hwndText);
    WinOpenClipbrd(hab);
    WinSetClipbrdViewer(hab, WinQueryWindow(hwndText, QW_OWNER));
    auto pszText = reinterpret_cast<PCSZ>(WinQueryClipbrdData(hab, CF_TEXT));
    std::size_t cchText = pszText != nullptr ? std::strlen(pszText) : 0;
    WinCloseClipbrd(hab);

    if (cchText > 0)
        EmptyText(hwndText);
}

static void ApplyPasteRule(HWND hwndText)
{
    if (fFirstPaste)
        FirstPaste(hwndText);
    else if (!fAppendActive)
        EmptyText(hwndText);
}

MRESULT TextSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto pfnPrevTextProc = reinterpret_cast<PFNWP>(WinQueryWindowPtr(hwnd, QWL_USER));

    switch (msg) {
    case MLM_PASTE:
        ApplyPasteRule(hwnd);
        break;
    case WM_BEGINDRAG:
        BeginDragOut(hwnd);
        break;
    default:
        break;
    }

    if (pfnPrevTextProc == nullptr)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return pfnPrevTextProc(hwnd, msg, mp1, mp2);
}
