// SPDX-License-Identifier: GPL-3.0-or-later
// The Auto-Prompt dialog: after a capture in auto-prompt mode, a small modal
// dialog offers to print the text or append it to a file at once. The dialog
// only records the choice; RunAutoPromptAction carries it out afterwards, and
// the focus goes back to whatever window had it, in whichever program.

#include <cstring>

#include "app/prvn.h"

BOOL fSkipPrompt = FALSE;
BOOL fPromptCancelled = FALSE;
ULONG ulPromptAction = 0;
CHAR szPromptFile[CCHMAXPATH] = "";

static constexpr char szExistsText[] = "Press OK to continue or Cancel to abort.";
static constexpr char szExistsTitle[] = "File already exists!";

// The answer of one open dialog. A request dispatched inside a dialog's loop
// opens a second dialog over the first, and each keeps its own answer: what
// the upper one chose never acts for the lower one. The process-wide
// variables hold the latest choice, as the next prompt offers its name.
struct PromptAnswer {
    HWND hwndPrompt;
    BOOL fCancelled;
    ULONG ulAction;
    CHAR szFile[CCHMAXPATH];
    PromptAnswer* pBelow;
};

static PromptAnswer* pTopAnswer = nullptr;

static PromptAnswer* AnswerOf(HWND hwndPrompt)
{
    for (PromptAnswer* p = pTopAnswer; p != nullptr; p = p->pBelow) {
        if (p->hwndPrompt == hwndPrompt)
            return p;
    }
    return nullptr;
}

// The choice just stored in the process-wide variables becomes the dialog's
// own, before a nested loop (the existence warning's) can change them.
static void RecordChoice(HWND hwndPrompt)
{
    if (PromptAnswer* pAnswer = AnswerOf(hwndPrompt)) {
        pAnswer->ulAction = ulPromptAction;
        std::memcpy(pAnswer->szFile, szPromptFile, sizeof pAnswer->szFile);
    }
}

static void SetCancelled(HWND hwndPrompt, BOOL fCancelled)
{
    fPromptCancelled = fCancelled;
    if (PromptAnswer* pAnswer = AnswerOf(hwndPrompt))
        pAnswer->fCancelled = fCancelled;
}

// UM_AUTOPROMPT. A dialog that ends without a choice (closed, or the program
// ending while it is open) carries nothing out.
void HandleAutoPrompt(HWND hwndDlg)
{
    if (!fAutoPromptActive || fSkipPrompt) {
        fSkipPrompt = FALSE;
        return;
    }

    HWND hwndFocus = WinQueryFocus(HWND_DESKTOP);

    HWND hwndPrompt = ShowAutoPromptDialog(hwndDlg, nullptr);
    if (hwndPrompt == NULLHANDLE)
        return;

    PromptAnswer answer{hwndPrompt, TRUE, 0, "", pTopAnswer};
    pTopAnswer = &answer;
    WinProcessDlg(hwndPrompt);
    pTopAnswer = answer.pBelow;

    if (answer.fCancelled)
        return;

    // The action reads the process-wide choice: make it this dialog's.
    ulPromptAction = answer.ulAction;
    if (answer.ulAction == PROMPT_APPEND)
        std::memcpy(szPromptFile, answer.szFile, sizeof szPromptFile);
    fPromptCancelled = FALSE;
    RunAutoPromptAction(hwndDlg);
    WinSetFocus(HWND_DESKTOP, hwndFocus);
}

HWND ShowAutoPromptDialog(HWND hwndOwner, PVOID pCreateParams)
{
    // Given the main dialog, its frame owns the Auto-Prompt dialog.
    HWND hwndDlg =
        WinLoadDlg(HWND_DESKTOP, FrameIfClient(hwndOwner), AutoPromptDlgProc, 0, IDD_AUTOPROMPT, pCreateParams);
    WinShowWindow(hwndDlg, TRUE);
    return hwndDlg;
}

// The same step on every way out: the two check boxes go into the settings.
static void ReadBackSwitches(HWND hwnd)
{
    WinPos.fAddSpacesAtEnd = LONGFROMMR(WinSendDlgItemMsg(hwnd, IDC_ADDSPACES, BM_QUERYCHECK, MPVOID, MPVOID)) ? 1 : 0;
    WinPos.fCheckFileExists =
        LONGFROMMR(WinSendDlgItemMsg(hwnd, IDC_CHECKEXISTS, BM_QUERYCHECK, MPVOID, MPVOID)) ? 1 : 0;
}

static void InitPromptDialog(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    LayoutProc(hwnd, hwnd, WM_INITDLG, mp1, mp2);

    if (szPromptFile[0] != '\0') {
        WinSetDlgItemText(hwnd, IDC_FILENAME, szPromptFile);
    } else {
        CHAR szDefault[CCHMAXPATH];
        QueryDefaultAppendFile(szDefault);
        WinSetDlgItemText(hwnd, IDC_FILENAME, szDefault);
    }

    // All of the name selected: typing replaces it.
    USHORT cchName = static_cast<USHORT>(WinQueryDlgItemTextLength(hwnd, IDC_FILENAME));
    WinSendDlgItemMsg(hwnd, IDC_FILENAME, EM_SETSEL, MPFROM2SHORT(0, cchName), MPVOID);

    if (WinPos.fAddSpacesAtEnd)
        WinSendDlgItemMsg(hwnd, IDC_ADDSPACES, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    if (WinPos.fCheckFileExists)
        WinSendDlgItemMsg(hwnd, IDC_CHECKEXISTS, BM_SETCHECK, MPFROMSHORT(1), MPVOID);

    fPromptCancelled = TRUE;
}

static void ChooseAppend(HWND hwnd)
{
    WinQueryDlgItemText(hwnd, IDC_FILENAME, CCHMAXPATH, szPromptFile);
    ulPromptAction = PROMPT_APPEND;
    RecordChoice(hwnd);
    ReadBackSwitches(hwnd);

    if (LONGFROMMR(WinSendDlgItemMsg(hwnd, IDC_CHECKEXISTS, BM_QUERYCHECK, MPVOID, MPVOID)) &&
        FileExists(szPromptFile) &&
        WinMessageBox(HWND_DESKTOP, hwnd, szExistsText, szExistsTitle, 0, MB_OKCANCEL | MB_ICONEXCLAMATION) ==
            MBID_CANCEL) {
        SetCancelled(hwnd, TRUE);
        return;
    }

    WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
    SetCancelled(hwnd, FALSE);
}

static void ChoosePrinter(HWND hwnd)
{
    ulPromptAction = PROMPT_PRINT;
    ReadBackSwitches(hwnd);
    RecordChoice(hwnd);
    WinDismissDlg(hwnd, 1);
    WinDestroyWindow(hwnd);
    SetCancelled(hwnd, FALSE);
}

MRESULT AutoPromptDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        InitPromptDialog(hwnd, mp1, mp2);
        return MRFROMLONG(FALSE);

    case WM_COMMAND:
        // Esc (DID_CANCEL) and Enter do nothing: no command reaches the
        // default procedure, which would dismiss the dialog.
        switch (SHORT1FROMMP(mp1)) {
        case IDC_TOFILE:
            ChooseAppend(hwnd);
            break;
        case IDC_PRINTER:
            ChoosePrinter(hwnd);
            break;
        }
        return 0;

    case WM_CLOSE:
        ReadBackSwitches(hwnd);
        LayoutProc(hwnd, hwnd, msg, mp1, mp2);
        return 0;

    case WM_DESTROY:
        LayoutProc(hwnd, hwnd, msg, mp1, mp2);
        return 0;

    default:
        LayoutProc(hwnd, hwnd, msg, mp1, mp2);
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
