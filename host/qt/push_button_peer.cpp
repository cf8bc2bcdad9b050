/*
 * Builds a Qt push button from a window's spec, showing either a picture or text with its
 * mnemonic, and passes clicks on to the input sink. The constructor settles showsBitmap_ once, and
 * later calls depend on it: place() sizes the icon of a picture button only, and setText() changes
 * a text button only.
 */
#include "host/qt/push_button_peer.h"

#include <QPixmap>

#include "host/qt/mnemonic.h"
#include "host/qt/pres_font.h"

namespace {

// Room left around a picture for the button's own bevel.
constexpr int kBitmapMargin = 6;

}  // namespace

PushButtonPeer::PushButtonPeer(const pm::PeerSpec& spec, QWidget* parent, InputSink& input)
    : QtPeer(spec.hwnd, new QPushButton(parent), input), showsBitmap_((spec.style & BS_BITMAP) && spec.bitmap) {
    QPushButton* b = button();
    b->setDefault((spec.style & BS_DEFAULT) != 0);
    // Qt would otherwise let a focused button in a dialog become the default; here BS_DEFAULT
    // alone decides.
    b->setAutoDefault(false);
    b->setFocusPolicy((spec.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    QPalette palette = b->palette();
    // A colour that is not valid leaves the widget's own palette entry in place.
    if (const QColor back = ColorFromRgb(spec.background); back.isValid()) palette.setColor(QPalette::Button, back);
    if (const QColor fore = ColorFromRgb(spec.foreground); fore.isValid()) palette.setColor(QPalette::ButtonText, fore);
    b->setPalette(palette);
    if (!spec.font.empty()) b->setFont(FontFromName(spec.font, b->font()));
    if (showsBitmap_) {
        QPixmap picture;
        picture.loadFromData(spec.bitmap->png.data(), static_cast<uint>(spec.bitmap->png.size()), "PNG");
        b->setIcon(QIcon(picture));
        b->setAccessibleName(FromUtf8(spec.text));
    } else {
        setText(spec.text);
    }
    const HWND self = spec.hwnd;
    QObject::connect(b, &QPushButton::clicked, b, [this, self] {
        // The queued call carries the window handle by value, so it does not reach back into this
        // peer.
        later([self](InputSink& sink) { sink.buttonClicked(self); });
    });
}

QPushButton* PushButtonPeer::button() const {
    return static_cast<QPushButton*>(widget());
}

void PushButtonPeer::place(LONG x, LONG y, LONG cx, LONG cy, LONG parentHeight) {
    QtPeer::place(x, y, cx, cy, parentHeight);
    // The picture fills the button, never stretched beyond its own size.
    if (showsBitmap_ && button()) button()->setIconSize(QSize(cx - kBitmapMargin, cy - kBitmapMargin));
}

void PushButtonPeer::setText(const std::string& text) {
    if (button() && !showsBitmap_) button()->setText(MnemonicText(text));
}
