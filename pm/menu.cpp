// SPDX-License-Identifier: GPL-3.0-or-later
// The menu class (WC_MENU): an action bar with pull-downs, built from a menu
// template. Check marks and the disabled state change only by MM_SETITEMATTR.
#include <vector>

#include "pm/classes.h"
#include "pm/resource_lookup.h"
#include "pm/window_text.h"

namespace pm {

namespace {

// Keeps each menu window's items as a tree of its own and answers the menu messages from it.
// PrepareMenu copies the template into that tree and gives the peer a second copy, so SetItemAttr
// has to change the tree and then tell the peer. Native events come back through MenuOpened and
// MenuItemChosen, which look up the window and pass the event to its owner.
struct MenuData : ClassData {
    std::vector<MenuItem> items;
};

// Recurses into each submenu and ends where submenuCount is 0. Text is copied, a null one as an
// empty string.
std::vector<MenuItem> ItemsOf(const MenuItemTemplate* items, std::size_t count) {
    std::vector<MenuItem> out;
    for (std::size_t i = 0; i < count; ++i) {
        const MenuItemTemplate& t = items[i];
        out.push_back(
            MenuItem{t.id, t.text ? t.text : "", t.style, t.attr, ItemsOf(t.submenu, t.submenuCount), t.checkable});
    }
    return out;
}

// Searches depth first, an item before its own submenu, so the first of several equal ids wins.
// The result points into the tree and allows changes in place.
MenuItem* Find(std::vector<MenuItem>& items, USHORT id, bool inSubmenus) {
    for (MenuItem& item : items) {
        if (item.id == id) return &item;
        if (!inSubmenus) continue;
        if (MenuItem* found = Find(item.submenu, id, true)) return found;
    }
    return nullptr;
}

// The low word of mp1 is the id; a non-zero high word extends the search to submenus.
MenuItem* ItemOf(HWND menu, MPARAM mp1) {
    auto* data = DataOf<MenuData>(menu);
    return data ? Find(data->items, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != FALSE) : nullptr;
}

MRESULT SetItemAttr(HWND menu, MPARAM mp1, MPARAM mp2) {
    MenuItem* item = ItemOf(menu, mp1);
    if (!item) return MRFROMLONG(FALSE);
    const USHORT mask = SHORT1FROMMP(mp2);
    // Only bits in the mask change: attr 0x6000 with mask 0x2000 and value 0 becomes 0x4000. Value
    // bits outside the mask are dropped.
    item->attr = static_cast<USHORT>((item->attr & ~mask) | (SHORT2FROMMP(mp2) & mask));
    // The peer gets the complete new attributes, not just the changed bits. Without a peer the
    // tree is still updated.
    if (Window* w = FindWindow(menu); w && w->peer) w->peer->setItemAttr(item->id, item->attr);
    return MRFROMLONG(TRUE);
}

// MM_QUERYITEMTEXT: mp1 the item id and the buffer size, mp2 the buffer.
MRESULT QueryItemText(HWND menu, MPARAM mp1, MPARAM mp2) {
    auto* data = DataOf<MenuData>(menu);
    // Submenus are always searched, because the high word of mp1 holds the buffer size here and
    // not a search flag.
    MenuItem* item = data ? Find(data->items, SHORT1FROMMP(mp1), true) : nullptr;
    if (!item || !mp2) return MRFROMLONG(0);
    WNDPARAMS params{WPM_TEXT, SHORT2FROMMP(mp1), static_cast<PSZ>(mp2)};
    AnswerWindowParams(&params, item->text);
    return MRFROMLONG(params.cchText);
}

}  // namespace

void PrepareMenu(Window& w, PeerSpec& peerSpec, const void* ctlData) {
    auto data = std::make_unique<MenuData>();
    // Without a template the menu simply has no items.
    if (const auto* menu = static_cast<const MenuTemplate*>(ctlData))
        data->items = ItemsOf(menu->items.data(), menu->items.size());
    // Has to come before the move below, which leaves data null.
    peerSpec.menu = data->items;
    w.data = std::move(data);
}

MRESULT MenuWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case MM_QUERYITEMATTR: {
        const MenuItem* item = ItemOf(hwnd, mp1);
        // Returns just the attribute bits asked for, and 0 for an unknown item as well.
        return MRFROMLONG(item ? (item->attr & SHORT1FROMMP(mp2)) : 0);
    }
    case MM_SETITEMATTR: return SetItemAttr(hwnd, mp1, mp2);
    case MM_QUERYITEMCOUNT: {
        const auto* data = DataOf<MenuData>(hwnd);
        // Counts the items of the action bar itself, not those in pull-downs.
        return MRFROMLONG(data ? static_cast<ULONG>(data->items.size()) : 0);
    }
    case MM_QUERYITEMTEXT: return QueryItemText(hwnd, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm

using namespace pm;

HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
    const MenuTemplate* menu = FindMenuTemplate(hmod, idMenu);
    if (!menu || !FindWindow(hwndFrame)) return NULLHANDLE;
    // The frame is both parent and owner; as owner it receives the menu's WM_INITMENU and
    // WM_COMMAND.
    return WinCreateWindow(hwndFrame, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, hwndFrame, HWND_TOP, FID_MENU,
                           const_cast<MenuTemplate*>(menu), nullptr);
}

namespace pm::input {

void MenuOpened(HWND menu, USHORT itemId) {
    // Sent, not posted, so the owner has handled it before this returns and can still adjust the
    // items.
    if (const Window* w = FindWindow(menu)) WinSendMsg(w->owner, WM_INITMENU, MPFROMSHORT(itemId), MPFROMHWND(menu));
}

// A disabled item or one that only opens a pull-down gives no command.
void MenuItemChosen(HWND menu, USHORT itemId) {
    const Window* w = FindWindow(menu);
    // TRUE in the high word makes ItemOf look inside the pull-downs.
    const MenuItem* item = w ? ItemOf(menu, MPFROM2SHORT(itemId, TRUE)) : nullptr;
    if (!item || (item->attr & MIA_DISABLED) || (item->style & MIS_SUBMENU)) return;
    // Posted, so the command runs later from the message loop and not inside the host's call.
    WinPostMsg(w->owner, WM_COMMAND, MPFROMSHORT(itemId), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

}  // namespace pm::input
