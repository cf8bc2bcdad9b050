// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clipboards of this session behind one SystemClipboard: X11's alone, or
// in a Wayland session the compositor's (where it offers data control) and
// XWayland's together, each copy reported once.

#include "host/qt/clipboard/core/bridge.h"

#include <chrono>
#include <cstddef>
#include <memory>

struct ClipboardSides {
    bool wayland = false;
    bool x11 = false;
};

// keptTextBytes: of a text too long to read whole, how much of its start to
// report (the most the program takes). batchInterval: see ClipboardBridge.
std::unique_ptr<SystemClipboard> MakeDesktopClipboard(
    ClipboardSides sides, std::size_t keptTextBytes, SystemClipboard::ChangeHandler onChange,
    std::chrono::milliseconds batchInterval = std::chrono::milliseconds::zero());
