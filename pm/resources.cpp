// SPDX-License-Identifier: GPL-3.0-or-later
#include <span>

#include "pm/resource_lookup.h"

namespace pm {

namespace {

// Holds the one bound resource module and finds entries in it by id. Each Find function names its
// list in ResourceModule and leaves the search to ById, so BindResources has to come first; until
// then they all return null.
const ResourceModule* g_bound = nullptr;

// The member pointer picks the list, and the first entry with the id wins. The result points into
// the module's own array.
template <typename T>
const T* ById(HMODULE hmod, std::span<const T> ResourceModule::*list, ULONG id) {
    if (hmod != 0 || !g_bound) return nullptr;
    for (const T& resource : g_bound->*list)
        if (resource.id == id) return &resource;
    return nullptr;
}

}  // namespace

// Only the pointer is kept, so the module must outlive its use here; null unbinds it.
void BindResources(const ResourceModule* module) {
    g_bound = module;
}

const ResourceModule* BoundResources() {
    return g_bound;
}

const DlgTemplate* FindDialogTemplate(HMODULE hmod, ULONG id) {
    return ById(hmod, &ResourceModule::dialogs, id);
}

const MenuTemplate* FindMenuTemplate(HMODULE hmod, ULONG id) {
    return ById(hmod, &ResourceModule::menus, id);
}

const PointerResource* FindPointerResource(HMODULE hmod, ULONG id) {
    return ById(hmod, &ResourceModule::pointers, id);
}

const BitmapResource* FindBitmapResource(HMODULE hmod, ULONG id) {
    return ById(hmod, &ResourceModule::bitmaps, id);
}

const HelpTableResource* FindHelpTable(HMODULE hmod, ULONG id) {
    return ById(hmod, &ResourceModule::helpTables, id);
}

const HelpSubtableResource* FindHelpSubtable(HMODULE hmod, ULONG id) {
    return ById(hmod, &ResourceModule::helpSubtables, id);
}

const AccelTableResource* FindAccelTable(HMODULE hmod, ULONG id) {
    return ById(hmod, &ResourceModule::accelTables, id);
}

}  // namespace pm
