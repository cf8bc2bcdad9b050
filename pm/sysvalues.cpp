// System values, the shell's window suggestions, alarms and the control
// program's system information.
#include "pm/sysvalues.h"

#include <cstring>

#include "pm/host.h"

namespace pm {

namespace {

// Where no title bar height is known (the window manager draws it), the
// cascade still steps by this much.
constexpr LONG kFallbackCascadeStep = 24;
ULONG g_taskPositions = 0;

}  // namespace

void ResetTaskPositions() {
    g_taskPositions = 0;
}

}  // namespace pm

using namespace pm;

LONG WinQuerySysValue(HWND, LONG iSysValue) {
    if (!HasHost()) return 0;
    const SIZEL screen = CurrentHost().screenSize();
    if (iSysValue == SV_CXSCREEN) return screen.cx;
    if (iSysValue == SV_CYSCREEN) return screen.cy;
    return CurrentHost().systemValue(iSysValue);
}

// Programs started one after another cascade: the first window near the
// top-left corner at two thirds of the screen, each next one a title-bar
// height further down and right, starting over where one would leave the
// screen. Coordinates from the screen's lower-left corner.
BOOL WinQueryTaskSizePos(HAB, ULONG, PSWP pswp) {
    if (!pswp || !HasHost()) return FALSE;
    const SIZEL screen = CurrentHost().screenSize();
    const LONG titleBar = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    const LONG step = titleBar > 0 ? titleBar : kFallbackCascadeStep;
    const LONG cx = screen.cx * 2 / 3;
    const LONG cy = screen.cy * 2 / 3;
    LONG offset = step * static_cast<LONG>(1 + g_taskPositions);
    if (offset + cx > screen.cx || offset + cy > screen.cy) {
        g_taskPositions = 0;
        offset = step;
    }
    ++g_taskPositions;
    *pswp = SWP{};
    pswp->fl = SWP_MOVE | SWP_SIZE;
    pswp->x = offset;
    pswp->y = screen.cy - offset - cy;
    pswp->cx = cx;
    pswp->cy = cy;
    return TRUE;
}

BOOL WinAlarm(HWND, ULONG rgfType) {
    if (!HasHost() || rgfType > WA_ERROR) return FALSE;
    CurrentHost().alarm(rgfType);
    return TRUE;
}

// Only the boot drive is known on this system; it is drive C (3).
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
    if (iStart != QSV_BOOT_DRIVE || iLast != QSV_BOOT_DRIVE || !pBuf) return ERROR_INVALID_PARAMETER;
    const ULONG bootDrive = 3;
    if (cbBuf < sizeof bootDrive) return ERROR_INVALID_PARAMETER;
    std::memcpy(pBuf, &bootDrive, sizeof bootDrive);
    return NO_ERROR;
}
