// SPDX-License-Identifier: GPL-3.0-or-later
// The one name the Wayland clipboard's module exports (module.h).
#include "host/qt/clipboard/wayland/module.h"
#include "host/qt/clipboard/wayland/selection_watcher.h"

#include <type_traits>
#include <utility>

extern "C" [[gnu::visibility("default")]] clipboard::Watcher* parvane_wayland_selection_watcher(
    std::function<bool()> mirroredFromX11) {
    return new WaylandSelectionWatcher(std::move(mirroredFromX11));
}

// The loader's type and this definition must agree.
static_assert(std::is_same_v<decltype(&parvane_wayland_selection_watcher), wayland_module::Entry>);
