// SPDX-License-Identifier: GPL-3.0-or-later
// A switch of a pull-down (an item whose check mark the program sets and
// clears) as a screen reader should meet it: a check box, checked or not.
// Qt announces its own menu items as plain items until they are checked, and
// its bridge to the desktop's accessibility bus carries no "checkable" state.
#pragma once

class QAction;

// Makes the action read out as a switch from now on.
void AnnounceAsSwitch(QAction& action);
