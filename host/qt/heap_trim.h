// What a window leaves behind once it has gone, given back: the drawings of
// its controls in the style's pixmap cache, which no window shows any more,
// and the heap's free pages, which a dialog frees in pieces scattered between
// what stays and malloc would keep resident.
#pragma once

// Clears the pixmap cache (the windows still open draw theirs again at their
// next paint) and trims the heap, once the event loop has run the deletions
// pending now; repeated calls before then do it once.
void TrimHeapSoon();
