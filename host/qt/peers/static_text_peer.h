// SPDX-License-Identifier: GPL-3.0-or-later
// A static text (WC_STATIC with SS_TEXT): a label aligned by its DT_* bits, in
// the colours and font of its presentation parameters. Without a background
// colour the parent's background shows through.
#pragma once

#include <QLabel>

#include <string>

#include "host/qt/peers/peer.h"

class StaticTextPeer final : public QtPeer {
public:
    StaticTextPeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input);
    void setText(const std::string& text) override;
    QLabel* label() const;
};
