// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/presentation.h"

#include <QColor>
#include <QWidget>

#include "host/qt/peers/peer.h"
#include "host/qt/peers/pres_font.h"

namespace {

// Every role a control paints with, fitted to a ground of the window's own
// (black or white panels and text by its lightness, bevels from the ground
// itself) and written in ink. The desktop theme's roles belong with the
// theme's ground: a dark theme's near-black check box on a light grey ground
// looks checked while it is empty.
QPalette PaletteOnGround(const QColor& ground, const QColor& ink) {
    QPalette palette(ground, ground);
    if (!ink.isValid()) return palette;
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, ink);
        palette.setColor(QPalette::Inactive, role, ink);
    }
    return palette;
}

}  // namespace

void ApplyPresentationColors(QWidget& widget, const pm::PeerSpec& peerSpec, const ColorRoles& roles) {
    const QColor fore = ColorFromRgb(peerSpec.foreground);
    const QColor back = ColorFromRgb(peerSpec.background);
    QPalette palette = back.isValid() && roles.isGround ? PaletteOnGround(back, fore) : widget.palette();
    if (fore.isValid()) palette.setColor(roles.foreground, fore);
    if (back.isValid()) {
        palette.setColor(roles.background, back);
        if (roles.fillsBackground) widget.setAutoFillBackground(true);
    }
    widget.setPalette(palette);
}

void ApplyPresentation(QWidget& widget, const pm::PeerSpec& peerSpec, const ColorRoles& roles) {
    ApplyPresentationColors(widget, peerSpec, roles);
    if (!peerSpec.font.empty()) widget.setFont(FontFromName(peerSpec.font, widget.font()));
}
