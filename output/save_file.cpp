// Saving the text to a file chosen in the file dialog. Not written yet:
// UM_SAVEFILE is routed here and nothing is saved.

#include "app/prvn.h"

CHAR szSaveDir[CCHMAXPATH] = "";

// UM_SAVEFILE
void HandleSaveFile(HWND hwndDlg)
{
    (void)hwndDlg;
}
