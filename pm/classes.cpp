// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/classes.h"

#include <array>

namespace pm {

namespace {

const std::array<WindowClass, 7> kClasses{{
    {WC_FRAME, FrameWindowProc, PrepareFrame, PeerKind::Frame},
    {WC_STATIC, StaticWindowProc, PrepareStatic, PeerKind::StaticText},
    {WC_BUTTON, ButtonWindowProc, PrepareButton, PeerKind::PushButton},
    {WC_ENTRYFIELD, EntryFieldWindowProc, nullptr, PeerKind::EntryField},
    {WC_MENU, MenuWindowProc, PrepareMenu, PeerKind::Menu},
    {WC_MLE, MleWindowProc, nullptr, PeerKind::MultiLineEdit},
    {kHelpInstanceClass, HelpInstanceWindowProc, nullptr, PeerKind::None},
}};

}  // namespace

const WindowClass* FindClass(std::string_view name) {
    for (const WindowClass& c : kClasses)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace pm
