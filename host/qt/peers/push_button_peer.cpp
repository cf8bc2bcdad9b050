// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/push_button_peer.h"

#include <QPixmap>

#include "host/qt/peers/mnemonic.h"
#include "host/qt/peers/presentation.h"
#include "host/qt/peers/shared_look.h"

namespace {

// Room left around a picture for the button's own bevel.
constexpr int kBitmapMargin = 6;

}  // namespace

PushButtonPeer::PushButtonPeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input)
    : QtPeer(peerSpec.hwnd, new SharedLookButton<QPushButton>(parent), input),
      showsBitmap_((peerSpec.style & BS_BITMAP) && peerSpec.bitmap) {
    QPushButton* b = button();
    b->setDefault((peerSpec.style & BS_DEFAULT) != 0);
    b->setAutoDefault(false);
    b->setFocusPolicy((peerSpec.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    ApplyPresentation(*b, peerSpec,
                      {.foreground = QPalette::ButtonText, .background = QPalette::Button, .fillsBackground = false});
    if (showsBitmap_) {
        b->setIcon(SharedIcon(peerSpec.bitmap->png));
        // Read out as what it shows, not as the "#1" that names the picture.
        const std::string& description = peerSpec.bitmap->description;
        b->setAccessibleName(FromUtf8(description.empty() ? peerSpec.text : description));
    } else {
        setText(peerSpec.text);
    }
    const HWND self = peerSpec.hwnd;
    QObject::connect(b, &QPushButton::clicked, b,
                     [this, self] { later([self](InputSink& sink) { sink.buttonClicked(self); }); });
}

QPushButton* PushButtonPeer::button() const {
    return static_cast<QPushButton*>(widget());
}

void PushButtonPeer::place(LONG x, LONG y, LONG cx, LONG cy, LONG parentHeight) {
    QtPeer::place(x, y, cx, cy, parentHeight);
    // The picture fills the button, never stretched beyond its own size.
    if (showsBitmap_ && button()) button()->setIconSize(button()->size() - QSize(kBitmapMargin, kBitmapMargin));
}

void PushButtonPeer::setText(const std::string& text) {
    if (button() && !showsBitmap_) button()->setText(MnemonicText(text));
}
