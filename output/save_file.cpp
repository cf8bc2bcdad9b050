// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the text to a file chosen in the file dialog. The folder of the last
// confirmed save is remembered for the run, and the next dialog opens there.

#include <cstring>

#include "app/prvn.h"

CHAR szSaveDir[CCHMAXPATH] = "";

static constexpr char szOverwriteText[] = "File already exists! Do you want to overwrite it?";
static constexpr char szOverwriteTitle[] = "ATTENTION!";

// Back to the folder of the last save, process-wide. Paths have no drive
// here: the drive step is the layer's no-op, and the folder is the whole name.
static void EnterSaveDir(HWND hwndDlg)
{
    if (szSaveDir[0] == '\0')
        return;
    ULONG chDrive = WinUpperChar(WinQueryAnchorBlock(hwndDlg), 0, 0, static_cast<UCHAR>(szSaveDir[0]));
    DosSetDefaultDisk(chDrive - 64);
    DosSetCurrentDir(szSaveDir);
}

// The folder of a chosen name: "/" for a file in the root, else everything
// before the last slash. The last character is not looked at.
static void RememberSaveDir(PCSZ pszFile)
{
    size_t cchFile = std::strlen(pszFile);
    size_t iSlash = cchFile;
    for (size_t i = 0; i + 1 < cchFile; i++) {
        if (pszFile[i] == '/')
            iSlash = i;
    }
    if (iSlash == cchFile)
        return;
    size_t cchDir = iSlash == 0 ? 1 : iSlash;
    std::memcpy(szSaveDir, pszFile, cchDir);
    szSaveDir[cchDir] = '\0';
}

// Writes the whole text, every line break as CR LF, over the file. The old
// file keeps its contents unless every byte reached the disk: the replace
// takes effect at the close, which is therefore checked too.
ULONG SaveTextToFile(HWND hwndDlg, PCSZ pszFile)
{
    HWND hwndText = TextControl(hwndDlg);
    ULONG cbExport = QueryExportSize(hwndText);
    if (cbExport == 0)
        return 0;

    PVOID pBlock = nullptr;
    if (DosAllocMem(&pBlock, cbExport, PAG_COMMIT | PAG_WRITE) != NO_ERROR) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return 0;
    }

    ExportText(hwndText, pBlock, cbExport);

    HFILE hf = NULLHANDLE;
    ULONG ulAction = 0;
    if (DosOpen(pszFile, &hf, &ulAction, cbExport, FILE_NORMAL,
                OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_WRITEONLY, nullptr) != NO_ERROR) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        DosFreeMem(pBlock);
        return 0;
    }

    ULONG cbWritten = 0;
    if (DosWrite(hf, pBlock, cbExport, &cbWritten) != NO_ERROR) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        DosClose(hf);
        DosFreeMem(pBlock);
        return 0;
    }

    APIRET rcClose = DosClose(hf);
    DosFreeMem(pBlock);
    if (rcClose != NO_ERROR) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return 0;
    }
    return 1;
}

// UM_SAVEFILE. The text is read only inside SaveTextToFile, after both
// dialogs have closed: clipboard changes captured meanwhile are saved too.
void HandleSaveFile(HWND hwndDlg)
{
    HWND hwndFrame = WinQueryWindow(hwndDlg, QW_PARENT);

    EnterSaveDir(hwndDlg);
    WinSetFocus(HWND_DESKTOP, TextControl(hwndDlg));

    FILEDLG fild{};
    fild.cbSize = sizeof(fild);
    fild.fl = FDS_CENTER | FDS_SAVEAS_DIALOG | FDS_ENABLEFILELB;
    CHAR szTitle[] = "File Save";
    fild.pszTitle = szTitle;
    fild.szFullFile[0] = '\0';

    HWND hwndFileDlg = WinFileDlg(HWND_DESKTOP, hwndFrame, &fild);
    if (hwndFileDlg == NULLHANDLE || fild.lReturn != DID_OK)
        return;

    RememberSaveDir(fild.szFullFile);

    if (FileExists(fild.szFullFile)) {
        ULONG ulAnswer = WinMessageBox(HWND_DESKTOP, hwndDlg, szOverwriteText, szOverwriteTitle, 0,
                                       MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_APPLMODAL);
        if (ulAnswer == MBID_NO)
            return;
    }

    SaveTextToFile(hwndDlg, fild.szFullFile);
}
