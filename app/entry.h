// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry, called by the process's main() once a host is in place.
#pragma once

// Runs the program; returns the exit status (0 after a normal end, 1 when the
// window system, the message queue or the main window cannot be set up).
int PrvnMain();
