#pragma once
// The clipboards of this session behind one SystemClipboard: X11's alone, or
// in a Wayland session the compositor's (where it offers data control) and
// XWayland's together, each copy reported once.

#include "host/qt/clipboard/core/bridge.h"

#include <memory>

struct ClipboardSides {
    bool wayland = false;
    bool x11 = false;
};

std::unique_ptr<SystemClipboard> MakeDesktopClipboard(ClipboardSides sides, SystemClipboard::ChangeHandler onChange);
