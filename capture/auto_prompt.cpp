// The Auto-Prompt request after a capture. The dialog itself comes later; for
// now a request is consumed without showing anything.

#include "app/prvn.h"

BOOL fSkipPrompt = FALSE;
BOOL fPromptCancelled = FALSE;
ULONG ulPromptAction = 0;
CHAR szPromptFile[CCHMAXPATH] = "";

// UM_AUTOPROMPT
void HandleAutoPrompt(HWND hwndDlg)
{
    (void)hwndDlg;
}
