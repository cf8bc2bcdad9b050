// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/accel.h"

#include "pm/frame.h"
#include "pm/handles.h"
#include "pm/resource_lookup.h"

namespace pm {

namespace {

// The platform's key message; the layer receives keys as input calls, so a
// key message reaches a table only when a program queues one itself.
constexpr ULONG kKeyMessage = 0x007A;

struct AccelTable {
    const AccelTableResource* resource = nullptr;
};

struct Accelerators {
    HandleTable<AccelTable> tables{HandleKind::AccelTable};
    HACCEL queueTable = NULLHANDLE;
};

Accelerators& State() {
    static Accelerators state;
    return state;
}

}  // namespace

BOOL TranslateAccel(HWND frame, const QMSG* qmsg) {
    if (!qmsg || qmsg->msg != kKeyMessage) return FALSE;
    const FrameData* data = FrameDataOf(frame);
    AccelTable* table = State().tables.find(data && data->accel ? data->accel : State().queueTable);
    if (!table) return FALSE;
    const USHORT key = SHORT1FROMMP(qmsg->mp2);
    for (const AccelEntry& entry : table->resource->entries) {
        if (entry.key != key) continue;
        WinPostMsg(frame, WM_COMMAND, MPFROMSHORT(entry.cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return TRUE;
    }
    return FALSE;
}

void DestroyAccelTable(HACCEL haccel) {
    State().tables.remove(haccel);
}

void ResetAccelTables() {
    for (HACCEL haccel : State().tables.handles()) State().tables.remove(haccel);
    State().queueTable = NULLHANDLE;
}

}  // namespace pm

using namespace pm;

HACCEL WinLoadAccelTable(HAB, HMODULE hmod, ULONG idAccelTable) {
    const AccelTableResource* resource = FindAccelTable(hmod, idAccelTable);
    if (!resource) return NULLHANDLE;
    return State().tables.add(std::make_unique<AccelTable>(AccelTable{resource}));
}

// A null frame sets the table of the queue, used by every frame without one.
BOOL WinSetAccelTable(HAB, HACCEL haccel, HWND hwndFrame) {
    if (haccel != NULLHANDLE && !State().tables.find(haccel)) return FALSE;
    if (hwndFrame == NULLHANDLE) {
        State().queueTable = haccel;
        return TRUE;
    }
    FrameData* data = FrameDataOf(hwndFrame);
    if (!data) return FALSE;
    data->accel = haccel;
    return TRUE;
}
