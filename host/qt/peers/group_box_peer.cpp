// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/group_box_peer.h"

#include <QGroupBox>

GroupBoxPeer::GroupBoxPeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input)
    : QtPeer(peerSpec.hwnd, new QGroupBox(parent), input) {
    // The controls it surrounds are its siblings, not its children.
    widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget()->lower();
    setText(peerSpec.text);
}

void GroupBoxPeer::setText(const std::string& text) {
    if (auto* box = static_cast<QGroupBox*>(widget())) box->setTitle(FromUtf8(text));
}
