// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Wayland clipboard is a module of its own, opened only in a Wayland
// session: an X11 session then never loads the Wayland client library and
// what it brings (libffi), neither before main() nor after.

#include "host/qt/clipboard/core/watcher.h"

#include <functional>

namespace wayland_module {

// Beside the executable in the build tree; installed, in the folder the
// build names in PARVANE_INSTALLED_MODULE_DIR (relative to the executable's).
inline constexpr const char* kFileName = "parvane-wayland-clipboard.so";
// extern "C", so that dlsym finds it by this name.
inline constexpr const char* kEntryName = "parvane_wayland_selection_watcher";
// A new watcher, the caller's to delete; mirroredFromX11 as WaylandSelectionWatcher takes it.
using Entry = clipboard::Watcher* (*)(std::function<bool()> mirroredFromX11);

}  // namespace wayland_module
