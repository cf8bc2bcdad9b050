// What other programs do to the application's main window through the host:
// post it a message, read a control's text. They reach it the way a program
// holding the window's handle would, so the application cannot tell them
// from any other sender.
#include <string>

#include "pm/frame.h"
#include "pm/host.h"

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

}  // namespace pm::input
