#include "host/qt/document_text_store.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "host/qt/layer_text.h"

namespace {

QString RawText(const QPlainTextEdit& edit) {
    return edit.document()->toRawText();
}

}  // namespace

std::string DocumentTextStore::text() const {
    return layertext::ToLayer(RawText(edit_));
}

std::size_t DocumentTextStore::size() const {
    return layertext::LayerSize(RawText(edit_));
}

void DocumentTextStore::replace(std::size_t from, std::size_t to, std::string_view utf8) {
    const QString raw = RawText(edit_);
    QTextCursor cursor(edit_.document());
    cursor.setPosition(static_cast<int>(layertext::Position(raw, from)));
    cursor.setPosition(static_cast<int>(layertext::Position(raw, std::max(from, to))), QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    edit_.setTextCursor(cursor);
}

std::size_t DocumentTextStore::anchor() const {
    return layertext::LayerOffset(RawText(edit_), edit_.textCursor().anchor());
}

std::size_t DocumentTextStore::cursor() const {
    return layertext::LayerOffset(RawText(edit_), edit_.textCursor().position());
}

void DocumentTextStore::select(std::size_t anchor, std::size_t cursor) {
    const QString raw = RawText(edit_);
    QTextCursor selection(edit_.document());
    selection.setPosition(static_cast<int>(layertext::Position(raw, anchor)));
    selection.setPosition(static_cast<int>(layertext::Position(raw, cursor)), QTextCursor::KeepAnchor);
    edit_.setTextCursor(selection);
}

std::size_t DocumentTextStore::selectedSize() const {
    const QString raw = RawText(edit_);
    const QTextCursor current = edit_.textCursor();
    return layertext::LayerOffset(raw, current.selectionEnd()) - layertext::LayerOffset(raw, current.selectionStart());
}
