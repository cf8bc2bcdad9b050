// SPDX-License-Identifier: GPL-3.0-or-later
// WinInitialize and WinTerminate. Ending a session leaves nothing behind, so
// the next one (the next test) starts from a clean desktop.
#include "pm/session.h"

#include <csignal>

#include "pm/accel.h"
#include "pm/clipboard.h"
#include "pm/focus.h"
#include "pm/help_manager.h"
#include "pm/host.h"
#include "pm/pointer.h"
#include "pm/queue.h"
#include "pm/sysvalues.h"
#include "pm/window_tree.h"

namespace pm {

namespace {
HAB g_hab = NULLHANDLE;
ULONG g_sessions = 0;
}  // namespace

bool SessionRunning() {
    return g_hab != NULLHANDLE;
}

HAB CurrentAnchorBlock() {
    return g_hab;
}

}  // namespace pm

using namespace pm;

HAB WinInitialize(ULONG) {
    if (SessionRunning()) return g_hab;
    // A write beyond the file-size limit fails as on a full disk: its signal
    // would end the program before the write could report it.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!HasHost() || !CurrentHost().start()) return NULLHANDLE;
    ++g_sessions;
    g_hab = 0x7F000000u | (g_sessions & 0xFFFF);
    return g_hab;
}

BOOL WinTerminate(HAB hab) {
    if (!SessionRunning() || hab != g_hab) return FALSE;
    DestroyAllWindows();
    ResetQueue();
    ResetFocus();
    ResetClipboard();
    ResetHelpManager();
    ResetAccelTables();
    ResetPointers();
    ResetTaskPositions();
    g_hab = NULLHANDLE;
    CurrentHost().stop();
    return TRUE;
}

HAB WinQueryAnchorBlock(HWND) {
    return g_hab;
}
