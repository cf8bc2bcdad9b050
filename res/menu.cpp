// SPDX-License-Identifier: GPL-3.0-or-later
// Menu 256, the main frame's action bar. Every item starts with attribute 0;
// check marks are set at run time. "~About" and "~Help" carry empty pull-downs
// so that opening them reaches the program as WM_INITMENU.

#include "res/ids.h"
#include "res/tables.h"

using pm::MenuItemTemplate;

static constexpr USHORT kBarItem = MIS_TEXT | MIS_SUBMENU;
static constexpr USHORT kPullDownItem = MIS_TEXT;

static const MenuItemTemplate kOptionsItems[] = {
    {"~Print", IDM_PRINT, kPullDownItem, 0},
    {"~Save to file", IDM_SAVE, kPullDownItem, 0},
    {"~Copy PRVN to Clipboard", IDM_COPYTOCLIP, kPullDownItem, 0},
    {"Co~py Clipboard to PRVN", IDM_PASTEFROMCLIP, kPullDownItem, 0},
    {"C~lear PRVN", IDM_CLEAR, kPullDownItem, 0},
    {"Cl~ear Clipboard & PRVN", IDM_CLEARBOTH, kPullDownItem, 0},
};

// The six switches: their check marks come and go at run time.
static constexpr MenuItemTemplate Switch(PCSZ text, USHORT id)
{
    return MenuItemTemplate{text, id, kPullDownItem, 0, nullptr, 0, true};
}

static const MenuItemTemplate kSettingsItems[] = {
    Switch("~Read Only", IDM_READONLY),          Switch("~WordWrap", IDM_WORDWRAP),
    Switch("~Append Mode", IDM_APPEND),          Switch("Ad~d Spaces to Append Mode", IDM_ADDSPACES),
    Switch("Auto ~Prompt Mode", IDM_AUTOPROMPT), Switch("~Minimize on Startup", IDM_MINIMIZE),
};

static const MenuItemTemplate kActionBar[] = {
    {"~Options", IDM_OPTIONS, kBarItem, 0, kOptionsItems, std::size(kOptionsItems)},
    {"~Settings", IDM_SETTINGS, kBarItem, 0, kSettingsItems, std::size(kSettingsItems)},
    {"~About", IDM_ABOUT, kBarItem, 0, nullptr, 0},
    {"~Help", IDM_HELP, kBarItem, 0, nullptr, 0},
};

extern const pm::MenuTemplate kPrvnMenus[1] = {
    {IDD_MAIN, 437, kActionBar},
};
