// SPDX-License-Identifier: GPL-3.0-or-later
// WinMessageBox: the buttons, icon and default answer follow from the style;
// the host shows the box, the layer runs it modally. A question that ends
// without the user's answer (the box cannot be shown, the program ends while
// it is open) answers as Esc does: Cancel or No, the answer that does nothing,
// so no question that guards a write or a print ever lets it go ahead.
#include <string>
#include <vector>

#include "pm/host.h"
#include "pm/modal.h"
#include "pm/session.h"
#include "pm/window.h"
#include "pm/window_tree.h"

using namespace pm;

namespace {

constexpr ULONG kButtonsMask = 0x000F;
constexpr ULONG kIconMask = 0x00F0;
constexpr ULONG kDefaultMask = 0x0F00;

// Empty for a button set this layer does not offer.
std::vector<MessageButton> ButtonsOf(ULONG style) {
    switch (style & kButtonsMask) {
    case MB_OK: return {{MBID_OK, "OK"}};
    case MB_OKCANCEL: return {{MBID_OK, "OK"}, {MBID_CANCEL, "Cancel"}};
    case MB_YESNO: return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}};
    default: return {};
    }
}

MessageIcon IconOf(ULONG style) {
    switch (style & kIconMask) {
    case MB_ICONQUESTION: return MessageIcon::Question;
    case MB_ICONEXCLAMATION: return MessageIcon::Warning;
    case MB_ICONASTERISK: return MessageIcon::Information;
    case MB_ICONHAND: return MessageIcon::Error;
    default: return MessageIcon::None;
    }
}

// Esc means "don't": Cancel where there is one, else No, else the only button.
ULONG EscapeOf(const std::vector<MessageButton>& buttons) {
    for (ULONG wanted : {MBID_CANCEL, MBID_NO})
        for (const MessageButton& b : buttons)
            if (b.id == wanted) return wanted;
    return buttons.front().id;
}

}  // namespace

ULONG WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG, ULONG flStyle) {
    MessageBoxSpec box;
    box.owner = hwndOwner;
    box.ownerFrame = FindWindow(hwndOwner) ? TopLevelOf(hwndOwner) : NULLHANDLE;
    box.title = pszCaption ? pszCaption : "";
    box.text = pszText ? pszText : "";
    box.style = flStyle;
    box.icon = IconOf(flStyle);
    box.buttons = ButtonsOf(flStyle);
    if (box.buttons.empty()) return MBID_ERROR;
    const std::size_t defaultIndex = (flStyle & kDefaultMask) >> 8;
    if (defaultIndex >= box.buttons.size()) return MBID_ERROR;
    box.defaultButton = box.buttons[defaultIndex].id;
    box.escapeButton = EscapeOf(box.buttons);
    if (!SessionRunning()) return box.escapeButton;

    const std::optional<ULONG> answer = RunHostModal<ULONG>(hwndOwner, [&](std::function<void(ULONG)> answered) {
        return CurrentHost().showMessageBox(box, std::move(answered));
    });
    return answer.value_or(box.escapeButton);
}
