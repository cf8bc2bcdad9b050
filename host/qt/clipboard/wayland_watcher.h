// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Wayland clipboard's watcher, from its module (wayland/module.h).

#include "host/qt/clipboard/core/watcher.h"

#include <functional>
#include <memory>

// Null, said on stderr, when the module cannot be opened. The module stays
// open for the process's life: its code runs every watcher made here.
std::unique_ptr<clipboard::Watcher> OpenWaylandWatcher(std::function<bool()> mirroredFromX11);
