// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolkit keeps a clipboard of its own and has the X server tell its
// connection of every change of the CLIPBOARD selection (XFixes). The
// watcher here reads the clipboard on a connection of its own, so each such
// notice only woke the toolkit's event thread and the window thread, at
// every copy on the desktop. The first notice names the toolkit's window;
// that window is told no more. PRIMARY stays as the toolkit has it: its
// middle-button paste relies on those notices.

#include <xcb/xcb.h>

// On the window thread, once the application object exists.
void StopToolkitClipboardNotices(xcb_connection_t* toolkitConnection);
