/*
 * Translates between the layer's offsets and the positions of a QTextDocument, on behalf of a
 * multi-line edit. Reads go through one cached copy of the raw text, which the document's change
 * signal marks stale. Writes and selections are made with a fresh QTextCursor that is then handed
 * to the edit, so the visible cursor follows.
 */
#include "host/qt/document_text_store.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "host/qt/layer_text.h"

DocumentTextStore::DocumentTextStore(QPlainTextEdit& edit)
    : edit_(edit),
      documentChanged_(QObject::connect(edit.document(), &QTextDocument::contentsChanged, &edit,
                                        [this] { rawValid_ = false; })) {}

// The connection belongs to the edit, not to this store, and its lambda holds this: left in place,
// it would fire into a destroyed store.
DocumentTextStore::~DocumentTextStore() {
    QObject::disconnect(documentChanged_);
}

const QString& DocumentTextStore::raw() const {
    if (!rawValid_) {
        raw_ = edit_.document()->toRawText();
        rawValid_ = true;
    }
    return raw_;
}

std::string DocumentTextStore::text() const {
    return layertext::ToLayer(raw());
}

std::size_t DocumentTextStore::size() const {
    return layertext::LayerSize(raw());
}

void DocumentTextStore::replace(std::size_t from, std::size_t to, std::string_view utf8) {
    const QString& rawText = raw();
    QTextCursor cursor(edit_.document());
    cursor.setPosition(static_cast<int>(layertext::Position(rawText, from)));
    // Both ends are worked out before the insertion changes the text. A range with to below from
    // becomes an empty one at from, so the call only inserts.
    cursor.setPosition(static_cast<int>(layertext::Position(rawText, std::max(from, to))), QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    edit_.setTextCursor(cursor);
}

std::size_t DocumentTextStore::anchor() const {
    return layertext::LayerOffset(raw(), edit_.textCursor().anchor());
}

std::size_t DocumentTextStore::cursor() const {
    return layertext::LayerOffset(raw(), edit_.textCursor().position());
}

void DocumentTextStore::select(std::size_t anchor, std::size_t cursor) {
    const QString& rawText = raw();
    QTextCursor selection(edit_.document());
    selection.setPosition(static_cast<int>(layertext::Position(rawText, anchor)));
    // The anchor is set first and kept, so a selection running backwards keeps its direction.
    selection.setPosition(static_cast<int>(layertext::Position(rawText, cursor)), QTextCursor::KeepAnchor);
    edit_.setTextCursor(selection);
}

std::size_t DocumentTextStore::selectedSize() const {
    const QString& rawText = raw();
    const QTextCursor current = edit_.textCursor();
    return layertext::LayerOffset(rawText, current.selectionEnd()) - layertext::LayerOffset(rawText, current.selectionStart());
}
