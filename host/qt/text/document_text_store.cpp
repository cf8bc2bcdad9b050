// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/text/document_text_store.h"

#include <QCoreApplication>
#include <QEvent>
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

// The document positions a stretch of the layer's text takes.
int UnitsOf(std::string_view layer, bool ascii) {
    if (ascii) return static_cast<int>(layer.size());
    int units = 0;
    for (std::size_t offset = 0; offset < layer.size();) {
        const std::size_t bytes = std::min(SequenceBytes(layer[offset]), layer.size() - offset);
        offset += bytes;
        units += SequenceUnits(bytes);
    }
    return units;
}

// An offset clamped to the text and moved back to the start of its character.
std::size_t CharacterStart(const std::string& layer, std::size_t offset) {
    offset = std::min(offset, layer.size());
    while (offset > 0 && offset < layer.size() && (static_cast<unsigned char>(layer[offset]) & 0xC0) == 0x80) --offset;
    return offset;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Any event but a paint, to any object, first brings the document up to the
// program's edits: keys, the mouse, the input method, menus, drops and
// accessibility calls all act on the text as it stands, and no change
// beside the store can come between an edit and the document. A window's
// paint starts with an update request, which brings it up to date too; a
// paint already under way is left alone.
class FlushBeforeEvents final : public QObject {
public:
    explicit FlushBeforeEvents(DocumentTextStore& store) : store_(store) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint) store_.flush();
        return false;
    }

private:
    DocumentTextStore& store_;
};

}  // namespace

DocumentTextStore::DocumentTextStore(QPlainTextEdit& edit)
    : edit_(edit),
      editAlive_(&edit),
      flushBeforeEvents_(std::make_unique<FlushBeforeEvents>(*this)),
      documentChanged_(QObject::connect(edit.document(), &QTextDocument::contentsChanged, &edit,
                                        [this] {
                                            if (editing_) return;
                                            layerValid_ = false;
                                            knownPosition_ = -1;
                                        })),
      cursorMoved_(QObject::connect(&edit, &QPlainTextEdit::cursorPositionChanged, &edit, [this] {
          if (!editing_) knownPosition_ = -1;
      })) {
    flushSoon_.setSingleShot(true);
    flushSoon_.setInterval(0);
    QObject::connect(&flushSoon_, &QTimer::timeout, &edit, [this] { flush(); });
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(flushBeforeEvents_.get());
}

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
    return UnitsOf(std::string_view(layer).substr(0, CharacterStart(layer, offset)), ascii_);
}

const std::string& DocumentTextStore::text() const {
    return layerText();
}

std::size_t DocumentTextStore::size() const {
    return layerText().size();
}

DocumentTextStore::Pending& DocumentTextStore::pending() {
    if (!pending_) {
        layerText();
        pending_ = Pending{.anchor = anchor(), .cursor = cursor(), .documentAscii = ascii_};
        flushSoon_.start();
    }
    return *pending_;
}

// The edit goes into the store's text now and into the document at the next
// flush, together with any that follow it before then.
void DocumentTextStore::replace(std::size_t from, std::size_t to, std::string_view utf8) {
    layerText();
    const std::size_t start = CharacterStart(layer_, from);
    const std::size_t end = std::max(start, CharacterStart(layer_, std::max(from, to)));
    Pending& edits = pending();
    if (!utf8.empty() || start != end) {
        // What the document will make of it (line breaks, broken bytes).
        const std::string added = layertext::AsInserted(utf8);
        const std::size_t keptTail = layer_.size() - end;
        if (!edits.textChanged) {
            edits.textChanged = true;
            edits.from = start;
            edits.keptTail = keptTail;
        } else {
            edits.from = std::min(edits.from, start);
            edits.keptTail = std::min(edits.keptTail, keptTail);
        }
        layer_.replace(start, end - start, added);
        ascii_ = ascii_ && IsAscii(added);
        edits.anchor = edits.cursor = start + added.size();
    } else {
        edits.anchor = edits.cursor = start;
    }
}

std::size_t DocumentTextStore::anchor() const {
    if (pending_) return pending_->anchor;
    return offsetOf(edit_.textCursor().anchor());
}

std::size_t DocumentTextStore::cursor() const {
    if (pending_) return pending_->cursor;
    return offsetOf(edit_.textCursor().position());
}

void DocumentTextStore::select(std::size_t anchor, std::size_t cursor) {
    if (pending_) {
        pending_->anchor = CharacterStart(layerText(), anchor);
        pending_->cursor = CharacterStart(layerText(), cursor);
        return;
    }
    QTextCursor selection(edit_.document());
    selection.setPosition(positionOf(anchor));
    selection.setPosition(positionOf(cursor), QTextCursor::KeepAnchor);
    edit_.setTextCursor(selection);
}

std::size_t DocumentTextStore::selectedSize() const {
    if (pending_) return std::max(pending_->anchor, pending_->cursor) - std::min(pending_->anchor, pending_->cursor);
    const QTextCursor current = edit_.textCursor();
    return offsetOf(current.selectionEnd()) - offsetOf(current.selectionStart());
}

void DocumentTextStore::flush() {
    if (!pending_ || !editAlive_) return;
    const Pending edits = *pending_;
    pending_.reset();
    flushSoon_.stop();

    editing_ = true;
    // Undo off for the program's edit: only then does the document count the
    // characters it removes and compact its text buffer once they are many.
    // With undo on, that buffer keeps every text ever inserted, and clearing
    // the stacks afterwards does not shrink it: a viewer replacing its text
    // for weeks would grow by every capture.
    QTextDocument* document = edit_.document();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    if (edits.textChanged) {
        // Before `from` and in the kept tail the document holds what the store does.
        const std::string_view layer(layer_);
        const std::string_view tail = layer.substr(layer.size() - edits.keptTail);
        const int start = UnitsOf(layer.substr(0, edits.from), edits.documentAscii);
        const int end = document->characterCount() - 1 - UnitsOf(tail, edits.documentAscii);
        const std::string_view added = layer.substr(edits.from, layer.size() - edits.keptTail - edits.from);
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.insertText(QString::fromUtf8(added.data(), static_cast<qsizetype>(added.size())));
    }
    knownPosition_ = -1;
    cursor.setPosition(positionOf(edits.anchor));
    cursor.setPosition(positionOf(edits.cursor), QTextCursor::KeepAnchor);
    edit_.setTextCursor(cursor);
    knownPosition_ = cursor.position();
    knownOffset_ = edits.cursor;
    // The user's own typing is undoable again from here.
    document->setUndoRedoEnabled(true);
    editing_ = false;
}
