// SPDX-License-Identifier: GPL-3.0-or-later
// Carrying out the Auto-Prompt choice: the text to the printer, or its export
// appended to the end of a file, created when new, optionally followed by two
// line feeds. Every failure of the file action sounds the error alarm.

#include <cstring>

#include "app/prvn.h"

static constexpr char szDefaultFileName[] = "PRVN.TXT";

// PRVN.TXT in the user's desktop folder, as a full path. Left empty when the
// folder's name leaves no room for it, so that opening it fails.
void QueryDefaultAppendFile(CHAR szName[CCHMAXPATH])
{
    ULONG cbName = CCHMAXPATH;
    if (DosQueryDesktopDir(szName, &cbName) != NO_ERROR ||
        std::strlen(szName) + 1 + std::strlen(szDefaultFileName) >= CCHMAXPATH) {
        szName[0] = '\0';
        return;
    }
    std::strcat(szName, "/");
    std::strcat(szName, szDefaultFileName);
}

static ULONG AlarmAndFail(void)
{
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    return 0;
}

// Takes back a failed append: the file is cut to its old length, unless
// another program wrote to it meanwhile, whose data is never cut.
static void TakeBack(HFILE hf, ULONG ulOldEnd, ULONG cbMine)
{
    ULONG ulAfterMine = 0;
    ULONG ulEnd = 0;
    if (DosSetFilePtr(hf, 0, FILE_CURRENT, &ulAfterMine) != NO_ERROR ||
        DosSetFilePtr(hf, 0, FILE_END, &ulEnd) != NO_ERROR)
        return;
    if (ulAfterMine - cbMine == ulOldEnd && ulEnd == ulAfterMine)
        DosSetFileSize(hf, ulOldEnd);
}

// Writes the text and its trailer, which follow the export in its block, to
// the end of the target in one write: in append mode every write lands at the
// end as it is then, so another program appending meanwhile loses nothing and
// nothing comes between the text and its trailer. All of it or none of it.
static ULONG WriteToFile(PCSZ pszName, const CHAR* pchBlock, ULONG cbBlock)
{
    HFILE hf = NULLHANDLE;
    ULONG ulAction = 0;
    if (DosOpen(pszName, &hf, &ulAction, cbBlock, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_FLAGS_SEQUENTIAL | OPEN_FLAGS_APPEND | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_WRITEONLY,
                nullptr) != NO_ERROR)
        return AlarmAndFail();

    // Where the file ended before this append, to take a failed one back.
    ULONG ulOldEnd = 0;
    BOOL fOldEndKnown = DosSetFilePtr(hf, 0, FILE_END, &ulOldEnd) == NO_ERROR;

    ULONG cbWritten = 0;
    if (DosWrite(hf, pchBlock, cbBlock, &cbWritten) != NO_ERROR || cbWritten != cbBlock) {
        if (fOldEndKnown)
            TakeBack(hf, ulOldEnd, cbWritten);
        DosClose(hf);
        return AlarmAndFail();
    }

    DosClose(hf);
    return 1;
}

static ULONG AppendToFile(HWND hwndText)
{
    static const CHAR szTrailer[3] = "\n\n";

    CHAR szTarget[CCHMAXPATH] = "";
    if (szPromptFile[0] != '\0')
        std::strcpy(szTarget, szPromptFile);
    else
        QueryDefaultAppendFile(szTarget);

    ULONG cbExport = QueryExportSize(hwndText);
    if (cbExport == 0)
        return 0;

    ULONG cbTrailer = WinPos.fAddSpacesAtEnd ? static_cast<ULONG>(std::strlen(szTrailer)) : 0;
    PVOID pBlock = nullptr;
    if (DosAllocMem(&pBlock, cbExport + cbTrailer, PAG_COMMIT | PAG_WRITE) != NO_ERROR)
        return AlarmAndFail();

    ExportText(hwndText, pBlock, cbExport);
    std::memcpy(static_cast<CHAR*>(pBlock) + cbExport, szTrailer, cbTrailer);

    ULONG ulResult = WriteToFile(szTarget, static_cast<const CHAR*>(pBlock), cbExport + cbTrailer);
    DosFreeMem(pBlock);
    return ulResult;
}

ULONG RunAutoPromptAction(HWND hwndDlg)
{
    HWND hwndText = TextControl(hwndDlg);
    FillTextBuffer(hwndDlg);

    switch (ulPromptAction) {
    case PROMPT_PRINT:
        return SendTextToPrinter();
    case PROMPT_APPEND:
        return AppendToFile(hwndText);
    default:
        return 1;
    }
}
