// SPDX-License-Identifier: GPL-3.0-or-later
// Resource, menu, control and help ids shared by the resources and the code.
// One number serves several resource types where the window system ties them
// together by id (a frame finds its menu and icon by its own id).
#pragma once

#include "pm/pm.h"

// Pointers, bitmaps, help
inline constexpr USHORT IDI_PROGRAM = 1;  // the program file's icon
inline constexpr USHORT IDB_PICTURE = 1;  // the About dialog's picture
inline constexpr USHORT IDHT_MAIN = 1;    // help table
inline constexpr USHORT IDP_DRAG = 2;     // drag image
inline constexpr USHORT IDH_MAIN = 2050;  // help panel of the main window

// Dialogs (also frame ids, icons and help subtables)
inline constexpr USHORT IDD_MAIN = 256;
inline constexpr USHORT IDD_ABOUT = 257;
inline constexpr USHORT IDD_AUTOPROMPT = 258;

// Menu 256
inline constexpr USHORT IDM_OPTIONS = 256;
inline constexpr USHORT IDM_PRINT = 257;
inline constexpr USHORT IDM_SAVE = 258;
inline constexpr USHORT IDM_SETTINGS = 259;
inline constexpr USHORT IDM_ABOUT = 260;
inline constexpr USHORT IDM_READONLY = 261;
inline constexpr USHORT IDM_WORDWRAP = 262;
inline constexpr USHORT IDM_COPYTOCLIP = 263;
inline constexpr USHORT IDM_APPEND = 264;
inline constexpr USHORT IDM_AUTOPROMPT = 265;
inline constexpr USHORT IDM_HELP = 266;
inline constexpr USHORT IDM_PASTEFROMCLIP = 267;
inline constexpr USHORT IDM_CLEAR = 268;
inline constexpr USHORT IDM_CLEARBOTH = 269;
inline constexpr USHORT IDM_MINIMIZE = 270;
inline constexpr USHORT IDM_ADDSPACES = 271;

// Main dialog
inline constexpr USHORT IDC_TEXT = 1000;

// About dialog
inline constexpr USHORT IDC_ABOUT_NAME = 1000;
inline constexpr USHORT IDC_ABOUT_VERSION = 1002;
inline constexpr USHORT IDC_ABOUT_OK = 1003;
inline constexpr USHORT IDC_PICTURE = 1014;

// Auto-Prompt dialog
inline constexpr USHORT IDC_PRINTER = 1000;
inline constexpr USHORT IDC_TOFILE = 1001;
inline constexpr USHORT IDC_FILENAME = 1002;
inline constexpr USHORT IDC_ADDSPACES = 1003;
inline constexpr USHORT IDC_CHECKEXISTS = 1004;
inline constexpr USHORT IDC_FILELABEL = 1005;
inline constexpr USHORT IDC_GROUPBOX = 1006;
