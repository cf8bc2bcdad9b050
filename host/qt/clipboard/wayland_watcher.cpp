// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/wayland_watcher.h"

#include "host/qt/clipboard/wayland/module.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

namespace {

// Loads the Wayland watcher's module once per process and has its entry function make a watcher
// for each call after that. OpenModule looks in the program's own folder, then in the installed
// module folder resolved against it, and returns the first entry point it finds. The outcome, null
// included, stays in a static, so a failed load is not tried again.
wayland_module::Entry OpenModule() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder = program.parent_path();
    std::string tried;
    for (const std::filesystem::path& path :
         {folder / wayland_module::kFileName, folder / PARVANE_INSTALLED_MODULE_DIR / wayland_module::kFileName}) {
        if (!tried.empty()) tried += "; ";
        // RTLD_NOW makes an unresolved symbol fail here, where the next path can still be tried,
        // instead of at some later call.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            tried += dlerror();
            continue;
        }
        if (auto entry = reinterpret_cast<wayland_module::Entry>(dlsym(module, wayland_module::kEntryName)))
            return entry;
        tried += path.string() + " has no " + wayland_module::kEntryName;
        dlclose(module);
    }
    std::fprintf(stderr, "parvane: cannot open the Wayland clipboard's module (%s): the compositor's clipboard is not watched\n",
                 tried.c_str());
    return nullptr;
}

}  // namespace

std::unique_ptr<clipboard::Watcher> OpenWaylandWatcher(std::function<bool()> mirroredFromX11) {
    static std::once_flag opened;
    static wayland_module::Entry entry = nullptr;
    std::call_once(opened, [] { entry = OpenModule(); });
    if (!entry) return nullptr;
    return std::unique_ptr<clipboard::Watcher>(entry(std::move(mirroredFromX11)));
}
