// SPDX-License-Identifier: GPL-3.0-or-later
// Who owns the windows a window opens.

#include "app/prvn.h"

// A frame's client window given as owner stands for its frame.
HWND FrameIfClient(HWND hwnd)
{
    if (WinQueryWindowUShort(hwnd, QWS_ID) == FID_CLIENT)
        return WinQueryWindow(hwnd, QW_PARENT);
    return hwnd;
}
