/*
 * Shows static text in a QLabel: the constructor turns the spec's style, colours and font into
 * label settings, then passes the text through setText.
 */
#include "host/qt/static_text_peer.h"

#include "host/qt/pres_font.h"

namespace {

Qt::Alignment AlignmentOf(ULONG style) {
    const Qt::Alignment across = (style & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    const Qt::Alignment down = (style & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    return across | down;
}

}  // namespace

StaticTextPeer::StaticTextPeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input)
    : QtPeer(peerSpec.hwnd, new QLabel(parent), input) {
    QLabel* l = label();
    // Left to its default, Qt guesses the format and would render text containing tags as markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(AlignmentOf(peerSpec.style));
    QPalette palette = l->palette();
    // An invalid colour leaves the inherited palette entry as it is.
    if (const QColor fore = ColorFromRgb(peerSpec.foreground); fore.isValid()) palette.setColor(QPalette::WindowText, fore);
    if (const QColor back = ColorFromRgb(peerSpec.background); back.isValid()) {
        palette.setColor(QPalette::Window, back);
        // A label does not paint its own background by default, so the Window colour would not
        // show.
        l->setAutoFillBackground(true);
    }
    l->setPalette(palette);
    if (!peerSpec.font.empty()) l->setFont(FontFromName(peerSpec.font, l->font()));
    setText(peerSpec.text);
}

QLabel* StaticTextPeer::label() const {
    return static_cast<QLabel*>(widget());
}

void StaticTextPeer::setText(const std::string& text) {
    if (label()) label()->setText(FromUtf8(text));
}
