// SPDX-License-Identifier: GPL-3.0-or-later
// Process entry: brings up the window system, the help instance and the main
// window, runs the one message loop, and takes everything down in order.

#include "app/entry.h"

#include <cstdlib>

#include "app/prvn.h"

WindowData* pWindowData = nullptr;

static HWND CreateHelp()
{
    HELPINIT hinit{};
    hinit.cb = sizeof(HELPINIT);
    hinit.ulReturnCode = 0;
    hinit.pszTutorialName = nullptr;
    hinit.phtHelpTable = PHELPTABLEFROMID(IDHT_MAIN);
    hinit.hmodHelpTableModule = 0;
    hinit.hmodAccelActionBindings = 0;
    hinit.idAccelTable = 0;
    hinit.idActionBar = 0;
    hinit.pszHelpWindowTitle = szPrvnTitle;
    hinit.fShowPanelId = 0;
    hinit.pszHelpLibraryName = "PRVN.HLP";

    HWND hwndHelp = WinCreateHelpInstance(NULLHANDLE, &hinit);
    if (hwndHelp == NULLHANDLE || hinit.ulReturnCode != 0) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        if (hwndHelp != NULLHANDLE)
            WinDestroyHelpInstance(hwndHelp);
        hwndHelp = NULLHANDLE;
    }
    return hwndHelp;
}

int PrvnMain()
{
    HAB hab = WinInitialize(0);
    if (hab == NULLHANDLE)
        return 1;

    HMQ hmq = WinCreateMsgQueue(hab, 0);
    if (hmq == NULLHANDLE) {
        WinTerminate(hab);
        return 1;
    }

    pWindowData = static_cast<WindowData*>(std::calloc(1, sizeof(WindowData)));
    if (pWindowData != nullptr)
        pWindowData->hwndHelp = CreateHelp();

    HWND hwndFrame = CreateMainWindow(HWND_DESKTOP, pWindowData);
    if (hwndFrame == NULLHANDLE) {
        // The dialog never took the record, so nobody else will free it.
        if (pWindowData != nullptr && pWindowData->hwndHelp != NULLHANDLE)
            WinDestroyHelpInstance(pWindowData->hwndHelp);
        std::free(pWindowData);
        pWindowData = nullptr;
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        return 1;
    }

    QMSG qmsg{};
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &qmsg);

    // The dialog's WM_DESTROY frees the record, so read it before the frame goes.
    if (pWindowData != nullptr && pWindowData->hwndHelp != NULLHANDLE)
        WinDestroyHelpInstance(pWindowData->hwndHelp);
    WinDestroyWindow(hwndFrame);
    pWindowData = nullptr;
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
