// SPDX-License-Identifier: GPL-3.0-or-later
// Finding resources in a module. Only module 0, the program's own bound
// module, exists; any other module handle finds nothing.
#pragma once

#include "pm/resource.h"

namespace pm {

const DlgTemplate* FindDialogTemplate(HMODULE hmod, ULONG id);
const MenuTemplate* FindMenuTemplate(HMODULE hmod, ULONG id);
const PointerResource* FindPointerResource(HMODULE hmod, ULONG id);
const BitmapResource* FindBitmapResource(HMODULE hmod, ULONG id);
const HelpTableResource* FindHelpTable(HMODULE hmod, ULONG id);
const HelpSubtableResource* FindHelpSubtable(HMODULE hmod, ULONG id);
const AccelTableResource* FindAccelTable(HMODULE hmod, ULONG id);

}  // namespace pm
