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

// Writes the exported text and the trailer to the end of the target.
static ULONG WriteToFile(PCSZ pszName, const CHAR* pchExport, ULONG cbExport)
{
    const CHAR szTrailer[3] = "\n\n";

    HFILE hf = NULLHANDLE;
    ULONG ulAction = 0;
    if (DosOpen(pszName, &hf, &ulAction, cbExport, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_WRITEONLY, nullptr) != NO_ERROR)
        return AlarmAndFail();

    // Where the file ended before this append; a new file is written from its start.
    ULONG ulOldEnd = 0;
    BOOL fOldEndKnown = TRUE;
    if (ulAction == FILE_EXISTED)
        fOldEndKnown = DosSetFilePtr(hf, 0, FILE_END, &ulOldEnd) == NO_ERROR;

    ULONG cbWritten = 0;
    if (DosWrite(hf, pchExport, cbExport, &cbWritten) != NO_ERROR || cbWritten != cbExport) {
        // Half a text at the end of the user's file is worse than none.
        if (fOldEndKnown)
            DosSetFileSize(hf, ulOldEnd);
        DosClose(hf);
        return AlarmAndFail();
    }

    if (WinPos.fAddSpacesAtEnd) {
        ULONG cbTrailer = static_cast<ULONG>(std::strlen(szTrailer));
        if (DosWrite(hf, szTrailer, cbTrailer, &cbWritten) != NO_ERROR || cbWritten != cbTrailer) {
            DosClose(hf);
            return AlarmAndFail();
        }
    }

    DosClose(hf);
    return 1;
}

static ULONG AppendToFile(HWND hwndText)
{
    CHAR szTarget[CCHMAXPATH] = "";
    if (szPromptFile[0] != '\0')
        std::strcpy(szTarget, szPromptFile);
    else
        QueryDefaultAppendFile(szTarget);

    ULONG cbExport = QueryExportSize(hwndText);
    if (cbExport == 0)
        return 0;

    PVOID pExport = nullptr;
    if (DosAllocMem(&pExport, cbExport, PAG_COMMIT | PAG_WRITE) != NO_ERROR)
        return AlarmAndFail();

    ExportText(hwndText, pExport, cbExport);

    ULONG ulResult = WriteToFile(szTarget, static_cast<const CHAR*>(pExport), cbExport);
    DosFreeMem(pExport);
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
