// SPDX-License-Identifier: GPL-3.0-or-later
// The window classes the layer provides and their procedures.
#pragma once

#include <string_view>

#include "pm/host.h"
#include "pm/pm.h"
#include "pm/window.h"

namespace pm {

MRESULT FrameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT StaticWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ButtonWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EntryFieldWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT MenuWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT MleWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT HelpInstanceWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Runs before the peer is built: takes what the peer must show from the
// control data (frame flags, menu items, a button's bitmap) and may set up the
// class data. WM_CREATE follows once the peer exists.
using PrepareWindow = void (*)(Window& w, PeerSpec& peerSpec, const void* ctlData);

void PrepareFrame(Window& w, PeerSpec& peerSpec, const void* ctlData);
void PrepareButton(Window& w, PeerSpec& peerSpec, const void* ctlData);
void PrepareMenu(Window& w, PeerSpec& peerSpec, const void* ctlData);
void PrepareStatic(Window& w, PeerSpec& peerSpec, const void* ctlData);

// The private class of help instances (object windows).
inline constexpr PCSZ kHelpInstanceClass = "#HelpInstance";

struct WindowClass {
    std::string_view name;
    PFNWP proc;
    PrepareWindow prepare;
    PeerKind kind;  // the prepare step may refine it from the style
};

// The class registered under name, or null.
const WindowClass* FindClass(std::string_view name);

}  // namespace pm
