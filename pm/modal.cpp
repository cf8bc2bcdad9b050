// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/modal.h"

#include "pm/queue.h"
#include "pm/session.h"
#include "pm/window.h"
#include "pm/window_tree.h"

namespace pm {

// disabled_ is set just when this object did the disabling, so nested guards leave the enabling to
// the outer one.
OwnerDisabled::OwnerDisabled(HWND owner, HWND modalWindow) {
    if (!FindWindow(owner)) return;
    const HWND top = TopLevelOf(owner);
    if (!FindWindow(top) || (modalWindow && IsSelfOrDescendant(modalWindow, top)) || !WinIsWindowEnabled(top)) return;
    WinEnableWindow(top, FALSE);
    disabled_ = top;
}

OwnerDisabled::~OwnerDisabled() {
    // The window may have been destroyed while the modal loop ran.
    if (FindWindow(disabled_)) WinEnableWindow(disabled_, TRUE);
}

void ActivateDialogOpenedSince(HWND innermostBefore) {
    const HWND dialog = InnermostModalDialog();
    if (dialog == NULLHANDLE || dialog == innermostBefore || !FindWindow(dialog) || !WinIsWindowVisible(dialog)) return;
    WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
}

void WakeNestedLoop() {
    // The message has no work to do; it makes WinGetMsg return, so that finished() is tested
    // again.
    WinPostQueueMsg(CurrentQueue(), WM_NULL, MPVOID, MPVOID);
}

bool RunNestedLoop(const std::function<bool()>& finished) {
    NestedLoop nested;
    const HAB hab = CurrentAnchorBlock();
    QMSG qmsg{};
    while (!finished()) {
        if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
            // WinGetMsg has taken the WM_QUIT off the queue, so it is reposted with its parameters
            // for the outer loop.
            WinPostQueueMsg(CurrentQueue(), WM_QUIT, qmsg.mp1, qmsg.mp2);
            return false;
        }
        WinDispatchMsg(hab, &qmsg);
    }
    return true;
}

}  // namespace pm
