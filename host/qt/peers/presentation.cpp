#include "host/qt/peers/presentation.h"

#include <QColor>
#include <QWidget>

#include "host/qt/peers/peer.h"
#include "host/qt/peers/pres_font.h"

void ApplyPresentation(QWidget& widget, const pm::PeerSpec& peerSpec, const ColorRoles& roles) {
    QPalette palette = widget.palette();
    if (const QColor fore = ColorFromRgb(peerSpec.foreground); fore.isValid()) palette.setColor(roles.foreground, fore);
    if (const QColor back = ColorFromRgb(peerSpec.background); back.isValid()) {
        palette.setColor(roles.background, back);
        if (roles.fillsBackground) widget.setAutoFillBackground(true);
    }
    widget.setPalette(palette);
    if (!peerSpec.font.empty()) widget.setFont(FontFromName(peerSpec.font, widget.font()));
}
