// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/peer_factory.h"

#include "host/qt/peers/check_box_peer.h"
#include "host/qt/peers/entry_field_peer.h"
#include "host/qt/peers/frame_peer.h"
#include "host/qt/peers/group_box_peer.h"
#include "host/qt/peers/menu_peer.h"
#include "host/qt/peers/mle_peer.h"
#include "host/qt/peers/peer.h"
#include "host/qt/peers/push_button_peer.h"
#include "host/qt/peers/static_text_peer.h"

// Turns a window's spec into the peer of its kind, or null when it has no place to live or its
// kind has no case here. The parent peer supplies the Qt parent, which a top-level spec drops.
// Frames are handled before the parent check, as they alone can stand without one. The caller owns
// the result.
std::unique_ptr<pm::WindowPeer> CreateWidgetPeer(const pm::PeerSpec& peerSpec, pm::WindowPeer* parent,
                                                 InputSink& input) {
    // Null for a null parent or one that is no QtPeer; widget() may also be null once the parent's
    // widget is gone.
    auto* parentPeer = dynamic_cast<QtPeer*>(parent);
    QWidget* parentWidget = parentPeer ? parentPeer->widget() : nullptr;
    if (!peerSpec.topLevel && !parentWidget) return nullptr;
    // A top-level control therefore ends as null at the check below.
    if (peerSpec.topLevel) parentWidget = nullptr;

    if (peerSpec.kind == pm::PeerKind::Frame)
        return std::make_unique<FramePeer>(peerSpec, parentWidget, WidgetOf(peerSpec.owner), input);
    if (!parentWidget) return nullptr;  // controls live inside a window
    switch (peerSpec.kind) {
    case pm::PeerKind::Menu: return std::make_unique<MenuPeer>(peerSpec, parentWidget, input);
    case pm::PeerKind::MultiLineEdit: return std::make_unique<MlePeer>(peerSpec, parentWidget, input);
    case pm::PeerKind::EntryField: return std::make_unique<EntryFieldPeer>(peerSpec, parentWidget, input);
    case pm::PeerKind::PushButton: return std::make_unique<PushButtonPeer>(peerSpec, parentWidget, input);
    case pm::PeerKind::CheckBox: return std::make_unique<CheckBoxPeer>(peerSpec, parentWidget, input);
    case pm::PeerKind::StaticText: return std::make_unique<StaticTextPeer>(peerSpec, parentWidget, input);
    case pm::PeerKind::GroupBox: return std::make_unique<GroupBoxPeer>(peerSpec, parentWidget, input);
    default: break;
    }
    return nullptr;
}
