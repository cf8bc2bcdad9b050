// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/static_text_peer.h"

#include "host/qt/peers/presentation.h"

namespace {

Qt::Alignment AlignmentOf(ULONG style) {
    // With neither bit set the text sits at the top left.
    const Qt::Alignment across = (style & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    const Qt::Alignment down = (style & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    return across | down;
}

}  // namespace

StaticTextPeer::StaticTextPeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input)
    : QtPeer(peerSpec.hwnd, new QLabel(parent), input) {
    QLabel* l = label();
    // Left to itself a QLabel guesses the format, and text that looks like markup would be
    // rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(AlignmentOf(peerSpec.style));
    ApplyPresentation(*l, peerSpec,
                      {.foreground = QPalette::WindowText, .background = QPalette::Window, .fillsBackground = true});
    setText(peerSpec.text);
}

QLabel* StaticTextPeer::label() const {
    // The cast holds because the constructor hands QtPeer a QLabel.
    return static_cast<QLabel*>(widget());
}

void StaticTextPeer::setText(const std::string& text) {
    // The text goes in as it is, with no mnemonic conversion.
    if (label()) label()->setText(FromUtf8(text));
}
