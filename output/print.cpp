// SPDX-License-Identifier: GPL-3.0-or-later
// Printing: the whole text as plain bytes on the printer device, followed by
// a line feed, a form feed and one zero byte.

#include <cstring>

#include "app/prvn.h"

CHAR szTextBuffer[TEXT_BUFFER_SIZE];

static const CHAR szPrinterDevice[] = "PRN";
static const CHAR szReadyTitle[] = "Is Your Printer Ready?";
static const CHAR szReadyText[] = "Press Yes to continue or No to abort print request.";

static constexpr ULONG ulCannotPrintHertz = 3600;
static constexpr ULONG ulCannotPrintMs = 100;

// The rising tones that tell the user the text is on its way.
static void PlaySendingTones(void)
{
    DosBeep(300, 50);
    DosBeep(1000, 70);
    DosBeep(1500, 90);
    DosBeep(2200, 130);
}

// The copy holds the whole text even at the control's limit: the buffer has
// room for the limit's bytes and the three appended after them.
void FillTextBuffer(HWND hwndDlg)
{
    szTextBuffer[0] = '\0';
    WinQueryDlgItemText(hwndDlg, IDC_TEXT, TEXT_LIMIT + 1, szTextBuffer);
    std::strcat(szTextBuffer, "\n");
    std::strcat(szTextBuffer, "\f");
}

// Result 1 when the spooler took the text. A job it refuses at the close is
// told to the user like a device that cannot be opened, not passed as printed.
ULONG SendTextToPrinter(void)
{
    HFILE hfPrinter = NULLHANDLE;
    ULONG ulAction = 0;
    ULONG cbWritten = 0;

    PlaySendingTones();

    APIRET rc = DosOpen(szPrinterDevice, &hfPrinter, &ulAction, 0, FILE_NORMAL,
                        OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                        OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY, nullptr);
    if (rc != NO_ERROR) {
        DosBeep(ulCannotPrintHertz, ulCannotPrintMs);
        return 0;
    }

    DosWrite(hfPrinter, szTextBuffer, static_cast<ULONG>(std::strlen(szTextBuffer) + 1), &cbWritten);
    if (DosClose(hfPrinter) != NO_ERROR) {
        DosBeep(ulCannotPrintHertz, ulCannotPrintMs);
        return 0;
    }
    return 1;
}

// IDM_PRINT. The text is copied before the question, so what prints is the
// text as it was when Print was chosen. The question's loop may refill the
// shared buffer (an Auto-Prompt action after a capture), so the copy waits
// in a block of its own until the answer.
ULONG PrintText(HWND hwndDlg)
{
    FillTextBuffer(hwndDlg);

    ULONG cbChosen = static_cast<ULONG>(std::strlen(szTextBuffer) + 1);
    PVOID pChosen = nullptr;
    if (DosAllocMem(&pChosen, cbChosen, PAG_COMMIT | PAG_WRITE) != NO_ERROR) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return 0;
    }
    std::memcpy(pChosen, szTextBuffer, cbChosen);

    ULONG ulAnswer =
        WinMessageBox(HWND_DESKTOP, hwndDlg, szReadyText, szReadyTitle, 0, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (ulAnswer != MBID_NO)
        std::memcpy(szTextBuffer, pChosen, cbChosen);
    DosFreeMem(pChosen);
    if (ulAnswer == MBID_NO)
        return 0;

    return SendTextToPrinter();
}
