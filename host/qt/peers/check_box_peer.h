// SPDX-License-Identifier: GPL-3.0-or-later
// A check box (WC_BUTTON, BS_CHECKBOX / BS_AUTOCHECKBOX). The layer owns the
// check state: a click is reported and the box shows what setChecked says.
#pragma once

#include <QCheckBox>

#include <string>

#include "host/qt/peers/peer.h"

class CheckBoxPeer final : public QtPeer {
public:
    CheckBoxPeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input);
    void setText(const std::string& text) override;
    void setChecked(bool checked) override;
    QCheckBox* box() const;

private:
    bool checked_ = false;
};
