// SPDX-License-Identifier: GPL-3.0-or-later
// What other programs do to the application's main window through the host:
// post it a message, read a control's text. They reach it the way a program
// holding the window's handle would, so the application cannot tell them
// from any other sender.
#include <algorithm>
#include <string>

#include "pm/frame.h"
#include "pm/host.h"
#include "pm/queue.h"

namespace pm {

std::optional<std::string> MainWindowItemText(USHORT id) {
    const HWND main = MainClient();
    const HWND control = main ? WinWindowFromID(main, id) : NULLHANDLE;
    if (!control) return std::nullopt;
    std::string text(static_cast<std::size_t>(WinQueryWindowTextLength(control)) + 1, '\0');
    const LONG copied = WinQueryWindowText(control, static_cast<LONG>(text.size()), text.data());
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

}  // namespace pm

namespace pm::input {

bool PostedToMainWindow(ULONG msg, MPARAM mp1, MPARAM mp2) {
    const HWND main = MainClient();
    return main && WinPostMsg(main, msg, mp1, mp2);
}

// A message that opens a window, posted while one is open, runs inside that
// window's loop and opens another over it; posts waiting in the queue would
// each do the same once the first window's loop takes them. So a caller may
// have at most one such message on its way, and none while a window is open.
PostOutcome PostedToMainWindowUnlessBusy(ULONG msg, MPARAM mp1, MPARAM mp2, std::span<const ULONG> opening) {
    const HWND main = MainClient();
    if (!main) return PostOutcome::NoMainWindow;
    if (InNestedLoop() || std::ranges::any_of(opening, [&](ULONG m) { return MessageWaiting(main, m); }) ||
        MessageWaiting(main, msg))
        return PostOutcome::Busy;
    return WinPostMsg(main, msg, mp1, mp2) ? PostOutcome::Posted : PostOutcome::NoMainWindow;
}

}  // namespace pm::input
