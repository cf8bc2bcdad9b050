// SPDX-License-Identifier: GPL-3.0-or-later
// A push button (WC_BUTTON, BS_PUSHBUTTON): its text with the mnemonic, or
// with BS_BITMAP its picture. A click goes to the layer.
#pragma once

#include <QPushButton>

#include <string>

#include "host/qt/peers/peer.h"

class PushButtonPeer final : public QtPeer {
public:
    PushButtonPeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input);
    void place(LONG x, LONG y, LONG cx, LONG cy, LONG parentHeight) override;
    void setText(const std::string& text) override;
    QPushButton* button() const;

private:
    bool showsBitmap_;
};
