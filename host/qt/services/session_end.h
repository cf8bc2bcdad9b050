// SPDX-License-Identifier: GPL-3.0-or-later
// How the session ends the program from outside the window system. A
// terminating signal (logout, kill, Ctrl+C in a terminal) asks the layer to end
// as a close would; a display that goes away lets the layer save what it can
// before the toolkit ends the process.
#pragma once

class QObject;

// Call once the application object exists; what it installs lives as a child
// of owner.
void WatchSessionEnd(QObject* owner);
