// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/dialogs/modal_scope.h"

#include "pm/host.h"

namespace {
int g_running = 0;
}

HostModalScope::HostModalScope() {
    ++g_running;
    // Messages already waiting are dispatched once the native loop starts.
    if (pm::HasHost()) pm::CurrentHost().wake();
}

HostModalScope::~HostModalScope() {
    --g_running;
}

bool HostModalRunning() {
    return g_running > 0;
}
