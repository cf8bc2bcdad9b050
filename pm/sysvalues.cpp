// SPDX-License-Identifier: GPL-3.0-or-later
// System values, the shell's window suggestions, alarms and the control
// program's system information.
#include "pm/sysvalues.h"

#include <cstring>
#include <optional>

#include "pm/host.h"

namespace pm {

namespace {

// Where no title bar height is known (the window manager draws it), the
// suggestion still lies this far in from the corner.
constexpr LONG kFallbackTitleBar = 24;
std::optional<SWP> g_taskPosition;

// Near the top-left corner at two thirds of the screen, a title-bar height in
// from the corner. Coordinates from the screen's lower-left corner.
SWP SuggestedPosition() {
    const SIZEL screen = CurrentHost().screenSize();
    const LONG titleBar = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    const LONG inset = titleBar > 0 ? titleBar : kFallbackTitleBar;
    SWP swp{};
    swp.fl = SWP_MOVE | SWP_SIZE;
    swp.cx = screen.cx * 2 / 3;
    swp.cy = screen.cy * 2 / 3;
    swp.x = inset;
    swp.y = screen.cy - inset - swp.cy;
    return swp;
}

}  // namespace

void ResetTaskPositions() {
    g_taskPosition.reset();
}

LONG TitleBarAboveFrames() {
    return WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) > 0 ? 0 : kFallbackTitleBar;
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

// The shell suggests one position for the process and keeps it: every
// window that asks for it in the same run is put in the same place.
BOOL WinQueryTaskSizePos(HAB, ULONG, PSWP pswp) {
    if (!pswp || !HasHost()) return FALSE;
    if (!g_taskPosition) g_taskPosition = SuggestedPosition();
    *pswp = *g_taskPosition;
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
