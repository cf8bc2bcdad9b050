// SPDX-License-Identifier: GPL-3.0-or-later
// A group box (WC_STATIC with SS_GROUPBOX): a frame with an optional title,
// drawn behind its sibling controls and never taking their clicks.
#pragma once

#include <string>

#include "host/qt/peers/peer.h"

class GroupBoxPeer final : public QtPeer {
public:
    GroupBoxPeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input);
    void setText(const std::string& text) override;
};
