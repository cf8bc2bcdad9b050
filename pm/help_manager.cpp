// SPDX-License-Identifier: GPL-3.0-or-later
// Help instances are object windows. Each holds its library (if it loaded)
// and its help table; frames are associated with an instance, and a window
// without one of its own uses the instance of the frame that owns it.
#include "pm/help_manager.h"

#include <map>
#include <optional>
#include <string>

#include "pm/classes.h"
#include "pm/frame.h"
#include "pm/help_library.h"
#include "pm/pointer.h"
#include "pm/resource_lookup.h"
#include "pm/session.h"
#include "pm/window_tree.h"

namespace pm {

namespace {

struct HelpInstance : ClassData {
    std::string windowTitle;
    std::optional<HelpLibrary> library;
    const HelpTableResource* table = nullptr;
    HMODULE tableModule = 0;
};

std::map<HWND, HWND>& Associations() {  // frame -> instance
    static std::map<HWND, HWND> associations;
    return associations;
}

HelpInstance* InstanceData(HWND hwnd) {
    return DataOf<HelpInstance>(hwnd);
}

// The resource-id form: low word the id, high word 0xFFFF.
const HelpTableResource* TableNamedBy(const HELPINIT& init) {
    const auto form = reinterpret_cast<std::uintptr_t>(init.phtHelpTable);
    if ((form >> 16) != 0xFFFF) return nullptr;
    return FindHelpTable(init.hmodHelpTableModule, static_cast<ULONG>(form & 0xFFFF));
}

const HelpTableEntry* EntryFor(const HelpInstance& instance, HWND frame) {
    if (!instance.table) return nullptr;
    const USHORT id = WinQueryWindowUShort(frame, QWS_ID);
    for (const HelpTableEntry& entry : instance.table->entries)
        if (entry.idAppWindow == id) return &entry;
    return nullptr;
}

USHORT SubtablePanel(const HelpInstance& instance, const HelpTableEntry& entry, USHORT itemId) {
    const HelpSubtableResource* subtable = FindHelpSubtable(instance.tableModule, entry.idSubtable);
    if (!subtable) return 0;
    for (const HelpSubtableEntry& item : subtable->entries)
        if (item.idItem == itemId) return item.idPanel;
    return 0;
}

// The instance of frame, or of the frame that owns it, and so on.
HWND InstanceFor(HWND frame) {
    for (HWND top = frame; top; top = TopLevelOf(WinQueryWindow(top, QW_OWNER))) {
        const auto found = Associations().find(top);
        if (found != Associations().end()) return found->second;
    }
    return NULLHANDLE;
}

// Extended help belongs to the active frame when it uses this instance.
HWND FrameForExtendedHelp(HWND instance) {
    const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (active && InstanceFor(active) == instance) return active;
    for (const auto& [frame, associated] : Associations())
        if (associated == instance) return frame;
    return NULLHANDLE;
}

// The help window carries the icon of the frame it is for.
Image IconFor(HWND instanceWindow) {
    const FrameData* frame = FrameDataOf(FrameForExtendedHelp(instanceWindow));
    const Image* icon = frame ? PointerImage(frame->icon) : nullptr;
    return icon ? *icon : Image{};
}

// Shows a panel; false when there is no library or no such panel.
bool Show(HWND instanceWindow, const HelpInstance& instance, USHORT panelId) {
    const HelpPanel* panel = instance.library ? instance.library->find(panelId) : nullptr;
    if (!panel) return false;
    CurrentHost().showHelp(instance.windowTitle, *panel, IconFor(instanceWindow));
    return true;
}

bool ShowContents(HWND instanceWindow, const HelpInstance& instance) {
    const HelpPanel* contents = instance.library ? instance.library->contents() : nullptr;
    return contents && Show(instanceWindow, instance, contents->id);
}

bool ShowExtendedHelp(HWND instanceWindow, HWND frame) {
    const HelpInstance* instance = InstanceData(instanceWindow);
    const HelpTableEntry* entry = instance ? EntryFor(*instance, frame) : nullptr;
    return entry && entry->idExtPanel && Show(instanceWindow, *instance, entry->idExtPanel);
}

MRESULT Result(bool shown) {
    return MRFROMLONG(shown ? 0 : 1);
}

}  // namespace

MRESULT HelpInstanceWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const HelpInstance* instance = InstanceData(hwnd);
    if (!instance) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case HM_HELP_CONTENTS: return Result(ShowContents(hwnd, *instance));
    case HM_DISPLAY_HELP: return Result(Show(hwnd, *instance, SHORT1FROMMP(mp1)));
    case HM_EXT_HELP: return Result(ShowExtendedHelp(hwnd, FrameForExtendedHelp(hwnd)));
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

void HelpWindowDestroyed(HWND hwnd) {
    for (auto it = Associations().begin(); it != Associations().end();)
        it = (it->first == hwnd || it->second == hwnd) ? Associations().erase(it) : std::next(it);
}

void ResetHelpManager() {
    Associations().clear();
}

}  // namespace pm

using namespace pm;

// A library that cannot be loaded is reported in ulReturnCode; the instance
// is made all the same, as the caller decides whether to keep it.
HWND WinCreateHelpInstance(HAB, HELPINIT* phinitHMInitStructure) {
    if (!phinitHMInitStructure || !SessionRunning()) return NULLHANDLE;
    HELPINIT& init = *phinitHMInitStructure;
    const HWND hwnd =
        WinCreateWindow(HWND_OBJECT, kHelpInstanceClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    Window* w = FindWindow(hwnd);
    if (!w) return NULLHANDLE;

    auto instance = std::make_unique<HelpInstance>();
    instance->windowTitle = init.pszHelpWindowTitle ? init.pszHelpWindowTitle : "";
    instance->tableModule = init.hmodHelpTableModule;
    if (init.pszHelpLibraryName)
        instance->library = LoadHelpLibrary(init.pszHelpLibraryName, CurrentHost().helpSearchPath());
    if (init.phtHelpTable) instance->table = TableNamedBy(init);

    init.ulReturnCode = 0;
    if (!instance->library)
        init.ulReturnCode = HMERR_LOAD_HLP_LIB;
    else if (init.phtHelpTable && !instance->table)
        init.ulReturnCode = HMERR_NO_HELP_TABLE;
    w->data = std::move(instance);
    return hwnd;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
    if (!InstanceData(hwndHelpInstance)) return FALSE;
    return WinDestroyWindow(hwndHelpInstance);
}

// A null instance ends the window's association.
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
    if (!FindWindow(hwndApp)) return FALSE;
    if (hwndHelpInstance == NULLHANDLE) {
        Associations().erase(hwndApp);
        return TRUE;
    }
    if (!InstanceData(hwndHelpInstance)) return FALSE;
    Associations()[hwndApp] = hwndHelpInstance;
    return TRUE;
}

namespace pm::input {

// F1: a menu item's panel from the frame's subtable, else the frame's
// extended help panel.
void HelpKey(HWND focus, USHORT menuItemId) {
    const HWND frame = TopLevelOf(focus ? focus : WinQueryActiveWindow(HWND_DESKTOP));
    const HWND instanceWindow = InstanceFor(frame);
    const HelpInstance* instance = InstanceData(instanceWindow);
    const HelpTableEntry* entry = instance ? EntryFor(*instance, frame) : nullptr;
    if (!entry) return;
    const USHORT panel = menuItemId ? SubtablePanel(*instance, *entry, menuItemId) : 0;
    Show(instanceWindow, *instance, panel ? panel : entry->idExtPanel);
}

}  // namespace pm::input
