// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/entry_field_peer.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QValidator>

#include "host/qt/peers/edit_menu.h"
#include "host/qt/text/layer_text.h"
#include "host/qt/peers/presentation.h"

// Refuses any edit by the user that would make the text longer than the limit
// in bytes; typing, pasting and dropping all pass through it.
class ByteLimitValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // Counts from the next validation; the text already in the field is not touched.
    void setLimit(std::size_t bytes) { limit_ = bytes; }
    State validate(QString& input, int&) const override {
        // Invalid, unlike Intermediate, makes the line edit reject the change. With a limit of 5,
        // text of 5 bytes passes and text of 6 is refused.
        return layertext::LayerSize(input) <= limit_ ? Acceptable : Invalid;
    }

private:
    // The largest std::size_t, which means no limit until one is set.
    std::size_t limit_ = static_cast<std::size_t>(-1);
};

namespace {

// Meant for Cut, Copy and Paste alone: any other action would come out as EM_COPY, so callers sort
// those out first.
ULONG MessageOf(EditAction action) {
    switch (action) {
    case EditAction::Cut: return EM_CUT;
    case EditAction::Paste: return EM_PASTE;
    default: return EM_COPY;
    }
}

// Its clipboard keys and menu items go to the layer, like the multi-line edit's.
class EntryWidget final : public QLineEdit {
public:
    // The peer is still under construction here, so its reference may be stored but not used.
    EntryWidget(EntryFieldPeer& peer, QWidget* parent) : QLineEdit(parent), peer_(peer) {}

protected:
    void keyPressEvent(QKeyEvent* key) override {
        // Caught before QLineEdit sees the key, as it would go to the toolkit's clipboard.
        if (const EditAction action = ClipboardKeyAction(*key); action != EditAction::None) {
            // On a read-only field Cut and Paste are dropped, yet the key is still accepted so
            // that it does not travel on to the parent.
            if (action == EditAction::Copy || !isReadOnly()) peer_.reportClipboardKey(MessageOf(action));
            key->accept();
            return;
        }
        QLineEdit::keyPressEvent(key);
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        const EditState state{!isReadOnly(), hasSelectedText(), !text().isEmpty()};
        switch (const EditAction action = RunEditMenu(this, event->globalPos(), state)) {
        case EditAction::Cut:
        case EditAction::Copy:
        case EditAction::Paste: peer_.reportClipboardKey(MessageOf(action)); break;
        // The menu enables Delete only with a selection; without one, del() would remove the
        // character after the cursor.
        case EditAction::Delete: del(); break;
        case EditAction::SelectAll: selectAll(); break;
        case EditAction::None: break;
        }
    }

private:
    EntryFieldPeer& peer_;
};

}  // namespace

// The base creates the widget first, since store_ and limit_ both reach it through lineEdit(). The
// validator is the line edit's child and is deleted with it, which is why setTextLimit checks the
// widget before using limit_.
EntryFieldPeer::EntryFieldPeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input)
    : QtPeer(peerSpec.hwnd, new EntryWidget(*this, parent), input),
      store_(*lineEdit()),
      limit_(new ByteLimitValidator(lineEdit())) {
    QLineEdit* e = lineEdit();
    e->setValidator(limit_);
    e->setFrame((peerSpec.style & ES_MARGIN) != 0);
    ApplyPresentation(*e, peerSpec, kEditColorRoles);
    if (!peerSpec.text.empty()) setText(peerSpec.text);
}

QLineEdit* EntryFieldPeer::lineEdit() const {
    return static_cast<QLineEdit*>(widget());
}

void EntryFieldPeer::setText(const std::string& text) {
    if (lineEdit()) store_.replace(0, store_.size(), text);
}

void EntryFieldPeer::setReadOnly(bool readOnly) {
    if (lineEdit()) lineEdit()->setReadOnly(readOnly);
}

void EntryFieldPeer::reportClipboardKey(ULONG msg) const {
    // The handle is copied, so the deferred report does not need the peer.
    const HWND field = hwnd();
    later([field, msg](InputSink& sink) { sink.editCommand(field, msg); });
}

void EntryFieldPeer::setTextLimit(std::size_t bytes) {
    if (lineEdit()) limit_->setLimit(bytes);
}

void EntryFieldPeer::setLabel(const std::string& text) {
    // The tildes are dropped, so a screen reader gets "Name" for "~Name".
    if (lineEdit()) lineEdit()->setAccessibleName(FromUtf8(text).remove(u'~'));
}
