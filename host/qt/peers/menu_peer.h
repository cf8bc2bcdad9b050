// SPDX-License-Identifier: GPL-3.0-or-later
// The action bar (WC_MENU), a menu bar inside its frame, placed by the layer.
// Opening a pull-down (an empty one is a plain bar item) and choosing an item
// go to the layer; a check mark changes only when the layer sets the item's
// attributes. F1 on a highlighted item asks for that item's help.
#pragma once

#include <QMenuBar>

#include <map>
#include <string>
#include <vector>

#include "host/qt/peers/peer.h"

class QAction;
class QMenu;

class MenuPeer final : public QtPeer {
public:
    MenuPeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input);

    void setText(const std::string&) override {}
    void setItemAttr(USHORT id, USHORT attr) override;

    QMenuBar* bar() const;
    // The item's action (a pull-down's is its menu action), or null.
    QAction* action(USHORT id) const;
    USHORT idOf(const QAction* action) const;

private:
    struct Item {
        QAction* action;
        USHORT attr;
        bool checkable;
    };

    void addBarItem(const pm::MenuItem& item);
    void fill(QMenu* menu, const std::vector<pm::MenuItem>& items);
    void watch(QMenu* pullDown, const pm::MenuItem& item);
    void addChoice(QAction* action, const pm::MenuItem& item);
    void keep(QAction* action, const pm::MenuItem& item);
    void reportOpened(USHORT id) const;
    void reportChosen(USHORT id) const;

    std::map<USHORT, Item> items_;
    QObject* helpKeys_;
};
