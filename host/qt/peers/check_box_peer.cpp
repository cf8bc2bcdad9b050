// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/check_box_peer.h"

#include "host/qt/peers/mnemonic.h"
#include "host/qt/peers/presentation.h"
#include "host/qt/peers/shared_look.h"

CheckBoxPeer::CheckBoxPeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input)
    : QtPeer(peerSpec.hwnd, new SharedLookButton<QCheckBox>(parent), input) {
    QCheckBox* b = box();
    b->setFocusPolicy((peerSpec.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    // The style draws a check box's label in WindowText, not in ButtonText.
    ApplyPresentation(*b, peerSpec,
                      {.foreground = QPalette::WindowText, .background = QPalette::Button, .fillsBackground = true});
    setText(peerSpec.text);
    const HWND self = peerSpec.hwnd;
    QObject::connect(b, &QCheckBox::clicked, b, [this, self] {
        // The click toggled the box; it shows the layer's state until the layer says otherwise.
        box()->setChecked(checked_);
        later([self](InputSink& sink) { sink.buttonClicked(self); });
    });
}

QCheckBox* CheckBoxPeer::box() const {
    return static_cast<QCheckBox*>(widget());
}

void CheckBoxPeer::setText(const std::string& text) {
    if (box()) box()->setText(MnemonicText(text));
}

void CheckBoxPeer::setChecked(bool checked) {
    checked_ = checked;
    if (box()) box()->setChecked(checked);
}
