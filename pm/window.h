// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's window record. Internal to pm/: the program and the hosts see
// only handles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pm/host.h"
#include "pm/pm.h"

namespace pm {

// Per-class state of a window (the edit's limit, a menu's items, ...).
struct ClassData {
    virtual ~ClassData() = default;
};

struct Window {
    HWND hwnd = NULLHANDLE;
    HWND parent = NULLHANDLE;  // HWND_DESKTOP for top-level windows
    HWND owner = NULLHANDLE;
    std::string windowClass;
    PFNWP proc = nullptr;  // current procedure (after subclassing)
    USHORT id = 0;
    ULONG style = 0;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent's lower-left corner
    ULONG state = 0;                    // 0, SWP_MINIMIZE or SWP_MAXIMIZE (frames)
    SWP restored{};                     // normal position while minimised or maximised
    std::vector<HWND> children;         // front to back
    std::uintptr_t user = 0;            // QWL_USER
    std::unique_ptr<ClassData> data;
    std::unique_ptr<WindowPeer> peer;
    bool destroying = false;
};

// The record of a live window, or null.
Window* FindWindow(HWND hwnd);

template <typename T>
T* DataOf(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    return w ? dynamic_cast<T*>(w->data.get()) : nullptr;
}

}  // namespace pm
