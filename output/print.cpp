// Printing the text to the printer device. Not written yet: the command is
// routed here and nothing is printed.

#include "app/prvn.h"

CHAR szTextBuffer[TEXT_LIMIT];

ULONG PrintText(HWND hwndDlg)
{
    (void)hwndDlg;
    return 0;
}
