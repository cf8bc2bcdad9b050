// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/pointer.h"

#include "pm/handles.h"
#include "pm/resource_lookup.h"

namespace pm {

namespace {

// Built on the first call, then shared by loading, lookup, destruction and reset.
HandleTable<Image>& Pointers() {
    static HandleTable<Image> table{HandleKind::Pointer};
    return table;
}

}  // namespace

const Image* PointerImage(HPOINTER hptr) {
    return Pointers().find(hptr);
}

void ResetPointers() {
    for (HPOINTER hptr : Pointers().handles()) Pointers().remove(hptr);
}

}  // namespace pm

using namespace pm;

HPOINTER WinLoadPointer(HWND, HMODULE hmod, ULONG idPointer) {
    const PointerResource* resource = FindPointerResource(hmod, idPointer);
    if (!resource) return NULLHANDLE;
    // Every successful load adds a new Image, even for a resource loaded before, so each load
    // needs its own WinDestroyPointer or a ResetPointers.
    return Pointers().add(std::make_unique<Image>(Image{resource->png, resource->xHotspot, resource->yHotspot, ""}));
}

// System pointers are built in: fixed handles with no image of their own.
HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL) {
    if (iptr != SPTR_ARROW && iptr != SPTR_APPICON) return NULLHANDLE;
    // The handle is made from iptr itself and nothing is added to the table, so WinDestroyPointer
    // has no entry to remove for it.
    return MakeHandle(HandleKind::SystemPointer, 1, static_cast<std::uint32_t>(iptr));
}

BOOL WinDestroyPointer(HPOINTER hptr) {
    return Pointers().remove(hptr) ? TRUE : FALSE;
}
