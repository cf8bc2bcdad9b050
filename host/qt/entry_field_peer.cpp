/*
 * Backs a one-line entry field with a QLineEdit. The program's text goes in through store_, which
 * swaps the whole content, while the validator measures what the user enters in the layer's bytes,
 * not in QString characters. Once lineEdit() is null the setters do nothing.
 */
#include "host/qt/entry_field_peer.h"

#include <QValidator>

#include "host/qt/layer_text.h"
#include "host/qt/pres_font.h"

// Refuses any edit by the user that would make the text longer than the limit
// in bytes; typing, pasting and dropping all pass through it.
class ByteLimitValidator final : public QValidator {
public:
    using QValidator::QValidator;
    void setLimit(std::size_t bytes) { limit_ = bytes; }
    State validate(QString& input, int&) const override {
        return layertext::LayerSize(input) <= limit_ ? Acceptable : Invalid;
    }

private:
    // The largest std::size_t, so nothing is refused until setLimit is called.
    std::size_t limit_ = static_cast<std::size_t>(-1);
};

EntryFieldPeer::EntryFieldPeer(const pm::PeerSpec& spec, QWidget* parent, InputSink& input)
    : QtPeer(spec.hwnd, new QLineEdit(parent), input), store_(*lineEdit()), limit_(new ByteLimitValidator(lineEdit())) {
    QLineEdit* e = lineEdit();
    e->setValidator(limit_);
    e->setFrame((spec.style & ES_MARGIN) != 0);
    // The palette is a copy and takes effect when set back; a colour that comes out invalid leaves
    // the widget's own in place.
    QPalette palette = e->palette();
    if (const QColor back = ColorFromRgb(spec.background); back.isValid()) palette.setColor(QPalette::Base, back);
    if (const QColor fore = ColorFromRgb(spec.foreground); fore.isValid()) palette.setColor(QPalette::Text, fore);
    e->setPalette(palette);
    if (!spec.font.empty()) e->setFont(FontFromName(spec.font, e->font()));
    if (!spec.text.empty()) setText(spec.text);
}

QLineEdit* EntryFieldPeer::lineEdit() const {
    return static_cast<QLineEdit*>(widget());
}

void EntryFieldPeer::setText(const std::string& text) {
    // Replacing from 0 over the full size leaves nothing of the old text.
    if (lineEdit()) store_.replace(0, store_.size(), text);
}

void EntryFieldPeer::setReadOnly(bool readOnly) {
    if (lineEdit()) lineEdit()->setReadOnly(readOnly);
}

void EntryFieldPeer::setTextLimit(std::size_t bytes) {
    if (lineEdit()) limit_->setLimit(bytes);
}
