// SPDX-License-Identifier: GPL-3.0-or-later
// Help table 1 and its subtables: the main window's Help item and its extended
// help lead to panel 2050; the two dialogs have no panels.

#include "res/ids.h"
#include "res/tables.h"

static const pm::HelpTableEntry kMainHelpTable[] = {
    {IDD_MAIN, IDD_MAIN, IDH_MAIN},
    {IDD_ABOUT, IDD_ABOUT, 0},
    {IDD_AUTOPROMPT, IDD_AUTOPROMPT, 0},
};

static const pm::HelpSubtableEntry kMainWindowHelp[] = {
    {IDM_HELP, IDH_MAIN},
};

extern const pm::HelpTableResource kPrvnHelpTables[1] = {
    {IDHT_MAIN, kMainHelpTable},
};

extern const pm::HelpSubtableResource kPrvnHelpSubtables[3] = {
    {IDD_MAIN, kMainWindowHelp},
    {IDD_ABOUT, {}},
    {IDD_AUTOPROMPT, {}},
};
