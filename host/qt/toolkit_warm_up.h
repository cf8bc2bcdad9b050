// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the toolkit does on the window thread in its first milliseconds, begun
// beforehand on a thread of its own so that it overlaps the building of the
// application instead of adding to it.

// Call before the application object exists, once the platform plugin is
// chosen (QT_QPA_PLATFORM), and before the checks made ahead of the
// application object (the X display, the portal on the session bus), which
// then overlap the plugin's opening. Opens, in the order the window thread will want
// them: the xcb platform plugin with the twenty libraries it brings, the
// compose input plugin and libXcursor; then reads the font configuration;
// then the image plugins, which the first icon makes the toolkit open. The
// toolkit later finds them open; what could not be opened it opens or
// reports itself, as before.
void BeginToolkitWarmUp();
