// SPDX-License-Identifier: GPL-3.0-or-later
// The platform theme, chosen before the application exists: it decides whose
// file dialog Save shows.
#pragma once

// Where the desktop's portal runs with a file chooser (GNOME, Plasma, any
// desktop that starts one), its dialog through Qt's portal theme: returns
// that theme's name, for the application's -platformtheme argument (the
// environment is left alone, since other threads run by then). Otherwise
// null, and Qt's own choice stands: the GTK theme on GTK desktops, KDE's on
// Plasma, Qt's own dialog where there is neither. A theme the user chose
// (QT_QPA_PLATFORMTHEME) is kept.
const char* ChoosePlatformTheme();
