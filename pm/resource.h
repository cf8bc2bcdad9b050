// SPDX-License-Identifier: GPL-3.0-or-later
// The form of the resources a program carries in its own module (module 0).
// The program defines one ResourceModule and binds it before WinInitialize.
#pragma once

#include <cstddef>
#include <span>

#include "pm/pm.h"

namespace pm {

inline constexpr LONG kNoColor = -1;

// One item of a dialog template. Item 0 is the dialog window itself.
// Coordinates are dialog units from the parent's lower-left corner.
struct DlgItem {
    PCSZ windowClass;
    USHORT id;
    PCSZ text;
    ULONG style;
    SHORT x, y, cx, cy;
    ULONG frameFlags = 0;           // the dialog item only: FCF_* of its frame
    LONG foreground = kNoColor;     // PP_FOREGROUNDCOLOR, 0xRRGGBB
    LONG background = kNoColor;     // PP_BACKGROUNDCOLOR, 0xRRGGBB
    PCSZ font = nullptr;            // PP_FONTNAMESIZE, "points.Face Name"
    const void* ctlData = nullptr;  // class-specific control data (ENTRYFDATA, ...)
};

struct DlgTemplate {
    USHORT id;
    USHORT codepage;
    std::span<const DlgItem> items;
};

struct MenuItemTemplate {
    PCSZ text;
    USHORT id;
    USHORT style;
    USHORT attr;
    const MenuItemTemplate* submenu = nullptr;  // MIS_SUBMENU items; may be empty
    std::size_t submenuCount = 0;
    // A switch, whose check mark the program sets and clears: a screen reader
    // calls it checkable also while it is off.
    bool checkable = false;
};

struct MenuTemplate {
    USHORT id;
    USHORT codepage;
    std::span<const MenuItemTemplate> items;
};

// Images are PNG files embedded in the executable.
struct PointerResource {
    USHORT id;
    std::span<const unsigned char> png;
    LONG xHotspot, yHotspot;  // from the lower-left corner
};

struct BitmapResource {
    USHORT id;
    std::span<const unsigned char> png;
    PCSZ description = nullptr;  // what the picture shows, for a screen reader
};

struct HelpTableEntry {
    USHORT idAppWindow;
    USHORT idSubtable;
    USHORT idExtPanel;
};

struct HelpTableResource {
    USHORT id;
    std::span<const HelpTableEntry> entries;
};

struct HelpSubtableEntry {
    USHORT idItem;
    USHORT idPanel;
};

struct HelpSubtableResource {
    USHORT id;
    std::span<const HelpSubtableEntry> entries;
};

struct AccelEntry {
    USHORT fs;
    USHORT key;
    USHORT cmd;
};

struct AccelTableResource {
    USHORT id;
    std::span<const AccelEntry> entries;
};

struct ResourceModule {
    std::span<const DlgTemplate> dialogs;
    std::span<const MenuTemplate> menus;
    std::span<const PointerResource> pointers;
    std::span<const BitmapResource> bitmaps;
    std::span<const HelpTableResource> helpTables;
    std::span<const HelpSubtableResource> helpSubtables;
    std::span<const AccelTableResource> accelTables;
};

// A message other programs may post to the program's main window (over the
// session bus, or from the command line), with both parameters 0.
struct InterfaceMessage {
    PCSZ name;    // on the command line
    PCSZ method;  // on the session bus
    ULONG msg;    // posted to the main window
    PCSZ what;    // for the command line's help
    // It may open a dialog, itself or through what it sets off; refused as
    // busy while one is open or on its way (PostedToMainWindowUnlessBusy).
    bool opensDialog;
};

// What the program's main window offers other programs: its messages, and
// the control whose text they may read.
struct MessageInterface {
    std::span<const InterfaceMessage> messages;
    USHORT idTextControl;
};

// What main() tells the host of the program.
struct ProgramFacts {
    MessageInterface interface;
    // The most text the program takes from the clipboard at once (its text
    // control's limit): of a clipboard text too long to read whole, the host
    // keeps no more than this.
    std::size_t cbClipboardText;
};

// Binds the program's own module; every load with module handle 0 reads it.
void BindResources(const ResourceModule* module);
const ResourceModule* BoundResources();

}  // namespace pm
