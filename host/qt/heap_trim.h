// Gives the heap's free pages back to the system once a window has gone. A
// dialog frees most of what it took when it closes, but in pieces scattered
// between what stays, which malloc keeps resident: each opening of a dialog
// would leave its few kB behind, a viewer opening them for weeks its MB.
#pragma once

// Trims once the event loop has run the deletions pending now; repeated
// calls before then trim once.
void TrimHeapSoon();
