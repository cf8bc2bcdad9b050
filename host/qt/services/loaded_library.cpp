// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/services/loaded_library.h"

#include <dlfcn.h>

void* LoadedLibrary::symbol(const char* name) {
    // A failed open is not tried again: each later lookup then returns null.
    std::call_once(opened_, [this] { handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL); });
    return handle_ ? dlsym(handle_, name) : nullptr;
}
