// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule every modal thing follows (a dialog's loop, a message box, the
// file dialog, a drag): while it runs, its owner's top-level window is
// disabled and a nested loop keeps dispatching the program's messages, so the
// program is re-entered as it would be by any other message.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "pm/host.h"
#include "pm/pm.h"

namespace pm {

// Disables the top-level window of owner for its life, unless that window
// holds the modal window itself or is disabled already (an outer modal thing
// owns it then).
class OwnerDisabled {
public:
    OwnerDisabled(HWND owner, HWND modalWindow = NULLHANDLE);
    ~OwnerDisabled();
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

private:
    HWND disabled_ = NULLHANDLE;
};

// Dispatches messages until finished() is true. False when the program is
// ending instead: the WM_QUIT is posted again for the loop that owns it.
bool RunNestedLoop(const std::function<bool()>& finished);

// Makes the innermost loop look at its condition again: an answer from the
// host arrives while the loop waits for input, not through a message.
void WakeNestedLoop();

// The dialog of the innermost running WinProcessDlg, or null.
HWND InnermostModalDialog();

// A dialog that came up while a host's part was open (its loop runs inside
// the part's) still waits for the user once the part is answered: it takes
// the activation that the part's window leaves behind, which would otherwise
// go to the part's owner, disabled until that dialog ends.
void ActivateDialogOpenedSince(HWND innermostBefore);

// Shows a host's modal part owned by owner and waits for its answer, the
// owner disabled. Nothing when the part cannot be shown or the program ends
// while it is open.
template <typename Answer>
std::optional<Answer> RunHostModal(HWND owner,
                                   const std::function<std::unique_ptr<ModalPart>(std::function<void(Answer)>)>& show) {
    // Shared with the host's callback, which may come after this returns.
    auto answer = std::make_shared<std::optional<Answer>>();
    OwnerDisabled disabled(owner);
    const HWND innermostBefore = InnermostModalDialog();
    const std::unique_ptr<ModalPart> part = show([answer, innermostBefore](Answer a) {
        if (*answer) return;
        *answer = std::move(a);
        ActivateDialogOpenedSince(innermostBefore);
        WakeNestedLoop();
    });
    if (!part && !*answer) return std::nullopt;
    if (!RunNestedLoop([&] { return answer->has_value(); })) return std::nullopt;
    return *answer;
}

}  // namespace pm
