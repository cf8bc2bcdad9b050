// SPDX-License-Identifier: GPL-3.0-or-later
// The platform theme, chosen before the application exists: it decides whose
// file dialog Save shows.
#pragma once

// Where the desktop's portal runs with a file chooser (GNOME, Plasma, any
// desktop that starts one), its dialog through Qt's portal theme; otherwise
// Qt's own choice stands: the GTK theme on GTK desktops, KDE's on Plasma,
// Qt's own dialog where there is neither. A theme the user chose is kept.
void ChoosePlatformTheme();
