// SPDX-License-Identifier: GPL-3.0-or-later
// Gives the heap's free pages back to the system once a window has gone: a
// dialog frees what it took in pieces scattered between what stays, which
// malloc would keep resident. (Clearing the toolkit's pixmap cache as well
// would cost more than it gives: Qt 6.4's cache keeps the key of every entry
// it drops, so each clearing leaves the keys of everything it held.)
#pragma once

// Trims once the event loop has run the deletions pending now; repeated
// calls before then trim once.
void TrimHeapSoon();
