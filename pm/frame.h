// SPDX-License-Identifier: GPL-3.0-or-later
// The frame class: a top-level window with a border, a title bar, an action
// bar (FID_MENU) and a client window (FID_CLIENT). Every dialog is a frame.
#pragma once

#include <optional>

#include "pm/pm.h"
#include "pm/window.h"

namespace pm {

struct FrameData : ClassData {
    ULONG flags = 0;  // FCF_*
    HPOINTER icon = NULLHANDLE;
    HACCEL accel = NULLHANDLE;
    // Loaded by the frame for itself (FCF_ICON, FCF_ACCELTABLE), so they go with it.
    HPOINTER loadedIcon = NULLHANDLE;
    HACCEL loadedAccel = NULLHANDLE;
    ULONG made = 0;                       // order of creation among all frames
    bool dialog = false;                  // made by WinLoadDlg
    std::optional<ULONG> dismissedEarly;  // dismissed while no modal loop ran for it
};

FrameData* FrameDataOf(HWND hwnd);
// The nearest window at or above hwnd that is a dialog, or null.
HWND DialogContaining(HWND hwnd);
// WM_SAVEAPPLICATION to every top-level frame's client, or the frame itself.
void SendSaveApplication();
// The client of the application's main frame: the oldest top-level frame made
// with FCF_TASKLIST, the one its task-list entry stands for. Null when there
// is none.
HWND MainClient();

}  // namespace pm
