// SPDX-License-Identifier: GPL-3.0-or-later
// The one message queue of the program's thread.
#pragma once

#include "pm/pm.h"

namespace pm {

// The queue created by WinCreateMsgQueue, or null.
HMQ CurrentQueue();
void ResetQueue();

// Whether a nested loop runs: a modal dialog, a message box, a host's modal
// part or a drag is open.
bool InNestedLoop();

// Whether a message of that number waits in the queue for hwnd.
bool MessageWaiting(HWND hwnd, ULONG msg);

// Marks a message loop run inside another one (a modal dialog, a host's modal
// component). Only the outermost loop treats WM_QUIT as the program's end.
class NestedLoop {
public:
    NestedLoop();
    ~NestedLoop();
    NestedLoop(const NestedLoop&) = delete;
    NestedLoop& operator=(const NestedLoop&) = delete;
};

}  // namespace pm
