// SPDX-License-Identifier: GPL-3.0-or-later
// The window tree: parents, children and the two roots (the desktop and the
// object window), which have no records of their own.
#pragma once

#include <vector>

#include "pm/pm.h"
#include "pm/window.h"

namespace pm {

// The child list of parent (front to back): a window, HWND_DESKTOP or HWND_OBJECT.
std::vector<HWND>* ChildrenOf(HWND parent);
// The ancestor (or hwnd itself) whose parent is the desktop or the object window.
HWND TopLevelOf(HWND hwnd);
bool IsSelfOrDescendant(HWND hwnd, HWND ancestor);
// The height that the host flips y with for children of parent.
LONG HeightOf(HWND parent);
// Moves hwnd within its siblings: behind HWND_TOP, HWND_BOTTOM or a sibling.
void PlaceInZOrder(HWND hwnd, HWND insertBehind);
void DestroyAllWindows();
// Every window lets go of its peer, children first; the windows stay.
void ForgetAllPeers();

}  // namespace pm
