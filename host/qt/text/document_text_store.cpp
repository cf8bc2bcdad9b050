// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/text/document_text_store.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "host/qt/text/layer_text.h"

namespace {

// Bytes of the UTF-8 sequence a lead byte starts (the layer's text is valid UTF-8).
std::size_t SequenceBytes(char lead) {
    const auto c = static_cast<unsigned char>(lead);
    return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

// UTF-16 units of such a sequence: a character beyond the BMP takes two.
int SequenceUnits(std::size_t bytes) {
    return bytes == 4 ? 2 : 1;
}

}  // namespace

DocumentTextStore::DocumentTextStore(QPlainTextEdit& edit)
    : edit_(edit),
      documentChanged_(QObject::connect(edit.document(), &QTextDocument::contentsChanged, &edit,
                                        [this] {
                                            if (editing_) return;
                                            layerValid_ = false;
                                            knownPosition_ = -1;
                                        })),
      cursorMoved_(QObject::connect(&edit, &QPlainTextEdit::cursorPositionChanged, &edit, [this] {
          if (!editing_) knownPosition_ = -1;
      })) {}

DocumentTextStore::~DocumentTextStore() {
    QObject::disconnect(documentChanged_);
    QObject::disconnect(cursorMoved_);
}

const std::string& DocumentTextStore::layerText() const {
    if (!layerValid_) {
        const QString raw = edit_.document()->toRawText();
        layer_ = layertext::ToLayer(raw);
        ascii_ = layer_.size() == static_cast<std::size_t>(raw.size());
        layerValid_ = true;
    }
    return layer_;
}

std::size_t DocumentTextStore::offsetOf(int position) const {
    const std::string& layer = layerText();
    if (position <= 0) return 0;
    if (position == knownPosition_) return knownOffset_;
    if (ascii_) return std::min(static_cast<std::size_t>(position), layer.size());
    // A position inside a pair of surrogates counts the pair whole.
    std::size_t offset = 0;
    for (int units = 0; units < position && offset < layer.size();) {
        const std::size_t bytes = std::min(SequenceBytes(layer[offset]), layer.size() - offset);
        offset += bytes;
        units += SequenceUnits(bytes);
    }
    return offset;
}

int DocumentTextStore::positionOf(std::size_t offset) const {
    const std::string& layer = layerText();
    if (knownPosition_ >= 0 && offset == knownOffset_) return knownPosition_;
    if (ascii_) return static_cast<int>(std::min(offset, layer.size()));
    // Clamped to the text, and moved back to the start of the character it falls into.
    std::size_t bytesSoFar = 0;
    int units = 0;
    while (bytesSoFar < layer.size()) {
        const std::size_t bytes = std::min(SequenceBytes(layer[bytesSoFar]), layer.size() - bytesSoFar);
        if (bytesSoFar + bytes > offset) break;
        bytesSoFar += bytes;
        units += SequenceUnits(bytes);
    }
    return units;
}

const std::string& DocumentTextStore::text() const {
    return layerText();
}

std::size_t DocumentTextStore::size() const {
    return layerText().size();
}

void DocumentTextStore::replace(std::size_t from, std::size_t to, std::string_view utf8) {
    const int start = positionOf(from);
    const int end = std::max(start, positionOf(std::max(from, to)));
    const std::size_t startOffset = offsetOf(start);
    const std::size_t endOffset = offsetOf(end);

    editing_ = true;
    // Undo off for the program's edit: only then does the document count the
    // characters it removes and compact its text buffer once they are many.
    // With undo on, that buffer keeps every text ever inserted, and clearing
    // the stacks afterwards does not shrink it: a viewer replacing its text
    // for weeks would grow by every capture.
    QTextDocument* document = edit_.document();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    if (!utf8.empty() || start != end) {
        cursor.insertText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
        // What the document made of it (line breaks, broken bytes), read back from there.
        QTextCursor inserted(document);
        inserted.setPosition(start);
        inserted.setPosition(cursor.position(), QTextCursor::KeepAnchor);
        const QString added = inserted.selectedText();
        const std::string layer = layertext::ToLayer(added);
        ascii_ = ascii_ && layer.size() == static_cast<std::size_t>(added.size());
        layer_.replace(startOffset, endOffset - startOffset, layer);
        knownOffset_ = startOffset + layer.size();
    } else {
        knownOffset_ = startOffset;
    }
    edit_.setTextCursor(cursor);
    knownPosition_ = cursor.position();
    // The user's own typing is undoable again from here.
    document->setUndoRedoEnabled(true);
    editing_ = false;
}

std::size_t DocumentTextStore::anchor() const {
    return offsetOf(edit_.textCursor().anchor());
}

std::size_t DocumentTextStore::cursor() const {
    return offsetOf(edit_.textCursor().position());
}

void DocumentTextStore::select(std::size_t anchor, std::size_t cursor) {
    QTextCursor selection(edit_.document());
    selection.setPosition(positionOf(anchor));
    selection.setPosition(positionOf(cursor), QTextCursor::KeepAnchor);
    edit_.setTextCursor(selection);
}

std::size_t DocumentTextStore::selectedSize() const {
    const QTextCursor current = edit_.textCursor();
    return offsetOf(current.selectionEnd()) - offsetOf(current.selectionStart());
}
