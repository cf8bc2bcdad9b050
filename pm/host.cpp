// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/host.h"

#include <cstdlib>

namespace pm {

namespace {
Host* g_host = nullptr;
}

void SetHost(Host* host) {
    g_host = host;
}

bool HasHost() {
    return g_host != nullptr;
}

Host& CurrentHost() {
    if (!g_host) std::abort();  // every caller runs inside a session, which needs a host
    return *g_host;
}

}  // namespace pm
