// SPDX-License-Identifier: GPL-3.0-or-later
// The static class (WC_STATIC): text and group boxes. The host draws them
// from the style (SS_TEXT with its DT_* alignment, SS_GROUPBOX) and the text.
#include "pm/classes.h"

namespace pm {

namespace {

constexpr ULONG kKindMask = 0x007F;

}  // namespace

void PrepareStatic(Window& w, PeerSpec& peerSpec, const void*) {
    if ((w.style & kKindMask) == SS_GROUPBOX) peerSpec.kind = PeerKind::GroupBox;
}

MRESULT StaticWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm
