// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide variables' values at process start, given again so that
// one process can run the program more than once (the program tests do).

#include <cstring>

#include "app/prvn.h"

void ResetProgramState()
{
    pWindowData = nullptr;
    ulBootDrive = 0;
    fAppendActive = FALSE;
    fAutoPromptActive = FALSE;
    fSeparatorActive = FALSE;
    WinPos = WinPosRecord{};
    hiniSettings = NULLHANDLE;
    cbWinPos = 0;
    fFirstPaste = TRUE;
    fSkipPrompt = FALSE;
    fPromptCancelled = FALSE;
    ulPromptAction = 0;
    std::memset(szPromptFile, 0, sizeof(szPromptFile));
    std::memset(szTextBuffer, 0, sizeof(szTextBuffer));
    std::memset(szSaveDir, 0, sizeof(szSaveDir));
    std::memset(szDragFile, 0, sizeof(szDragFile));
}
