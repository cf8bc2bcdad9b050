// SPDX-License-Identifier: GPL-3.0-or-later
// The tables the resource module is made of, one file per resource type.
#pragma once

#include "pm/resource.h"

extern const pm::DlgTemplate kPrvnDialogs[3];
extern const pm::MenuTemplate kPrvnMenus[1];
extern const pm::PointerResource kPrvnPointers[5];
extern const pm::BitmapResource kPrvnBitmaps[1];
extern const pm::HelpTableResource kPrvnHelpTables[1];
extern const pm::HelpSubtableResource kPrvnHelpSubtables[3];
