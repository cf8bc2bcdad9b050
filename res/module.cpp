// SPDX-License-Identifier: GPL-3.0-or-later
// The resource module: every table the window system loads from module 0.
// There is no accelerator table and no string table.

#include "res/resources.h"
#include "res/tables.h"

extern const pm::ResourceModule kPrvnResources = {
    .dialogs = kPrvnDialogs,
    .menus = kPrvnMenus,
    .pointers = kPrvnPointers,
    .bitmaps = kPrvnBitmaps,
    .helpTables = kPrvnHelpTables,
    .helpSubtables = kPrvnHelpSubtables,
    .accelTables = {},
};
