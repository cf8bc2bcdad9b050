// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/desktop_clipboard.h"

#include "host/qt/clipboard/wayland_watcher.h"
#include "host/qt/clipboard/x11/watcher.h"

#include <utility>

// Builds one ClipboardBridge and adds a watcher for each side asked for. With both sides, each
// watcher gets a callback that asks the bridge whether the other side has opened.
std::unique_ptr<SystemClipboard> MakeDesktopClipboard(ClipboardSides sides, std::size_t keptTextBytes,
                                                      SystemClipboard::ChangeHandler onChange,
                                                      std::chrono::milliseconds batchInterval) {
    auto bridge = std::make_unique<clipboard::ClipboardBridge>(std::move(onChange), keptTextBytes, batchInterval);
    if (sides.wayland) {
        std::function<bool()> mirrored;
        // The answer is looked up at each call, because the X11 watcher is added only further
        // down. The raw pointer requires that the callback is not called once the bridge is gone.
        if (sides.x11) mirrored = [b = bridge.get()] { return b->opened(clipboard::Side::X11); };
        // A null watcher is skipped, and the X11 side is still added if asked for.
        if (auto watcher = OpenWaylandWatcher(std::move(mirrored))) bridge->add(std::move(watcher));
    }
    if (sides.x11) {
        // Where the compositor's clipboard is watched, XWayland's selections
        // owned by the compositor are its copies; otherwise they are all there is.
        std::function<bool()> mirrors;
        if (sides.wayland) mirrors = [b = bridge.get()] { return b->opened(clipboard::Side::Wayland); };
        bridge->add(std::make_unique<X11Watcher>(std::move(mirrors)));
    }
    return bridge;
}
