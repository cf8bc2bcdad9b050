// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/mle_peer.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QApplication>
#include <QMouseEvent>

#include <optional>

#include "host/qt/drag/drag_source.h"
#include "host/qt/peers/edit_menu.h"
#include "host/qt/text/layer_text.h"
#include "host/qt/peers/presentation.h"

namespace {

// Screen readers find the viewer's text by this name.
const char* const kAccessibleName = "Clipboard text";

// The bytes a key would type; 0 for keys that type nothing.
std::size_t TypedBytes(const QKeyEvent& key) {
    // Return's text is a control character, which the loop below would count as 0, yet it adds a
    // line break, so it is counted as one byte here.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return 1;
    const QString text = key.text();
    // One unprintable character makes the whole key count 0, so Backspace still gets through when
    // the text is full.
    for (const QChar c : text)
        if (!c.isPrint() && c != u'\t') return 0;
    return layertext::LayerSize(text);
}

// Sees input before QPlainTextEdit does: typed, composed and dropped text is held to the peer's
// room(), and clipboard commands are reported instead of carried out. The right button is tracked
// from press to release in rightHeld_, dragged_ and deferredMenu_, which decide between a drag and
// a menu.
class MleWidget final : public QPlainTextEdit {
public:
    MleWidget(MlePeer& peer, QWidget* parent) : QPlainTextEdit(parent), peer_(peer) {}

protected:
    void keyPressEvent(QKeyEvent* key) override {
        // Tested before the read-only and room checks, so a clipboard key is reported even from a
        // viewer or a full text. Accepting it without calling the base keeps Qt from running its
        // own cut, copy or paste as well.
        if (const EditAction action = ClipboardKeyAction(*key); action != EditAction::None) {
            peer_.reportClipboardKey(MessageOf(action));
            key->accept();
            return;
        }
        // A key that does not fit is swallowed whole. Read-only edits skip the test, as their keys
        // insert nothing.
        if (!isReadOnly() && TypedBytes(*key) > peer_.room()) {
            key->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(key);
    }

    void inputMethodEvent(QInputMethodEvent* event) override {
        // Only the committed text counts against the limit; the preedit text is not part of the
        // document yet.
        if (layertext::LayerSize(event->commitString()) <= peer_.room()) {
            QPlainTextEdit::inputMethodEvent(event);
            return;
        }
        // The commit string is cut to what fits, while the preedit text, its attributes and the
        // replacement range are carried over so that the composition goes on unchanged.
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(layertext::Fitting(event->commitString(), peer_.room()), event->replacementStart(),
                            event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
    }

    // A drag-out of ours let go over the text itself is no drop: it
    // would paste the dragged file's address into the text.
    void dragEnterEvent(QDragEnterEvent* event) override {
        // Once the enter event is ignored, Qt sends this widget no move or drop for that drag.
        if (IsOwnFileDrag(event->mimeData())) {
            event->ignore();
            return;
        }
        QPlainTextEdit::dragEnterEvent(event);
    }

    // Drops and the selection paste of the middle button.
    void insertFromMimeData(const QMimeData* source) override {
        if (!source || !source->hasText()) return;
        // Converted first and cut second, so the limit is measured on the text that really goes
        // in.
        const QString text = layertext::Fitting(layertext::Imported(source->text()), peer_.room());
        if (!text.isEmpty()) insertPlainText(text);
    }

    // The right button also starts a drag: its menu waits until the button
    // comes up without the pointer having moved past the drag distance.
    void mousePressEvent(QMouseEvent* event) override {
        // Each right press starts afresh, clearing a drag mark or a menu position left by the one
        // before. The base class does not see the press.
        if (event->button() == Qt::RightButton) {
            rightPress_ = event->position().toPoint();
            rightHeld_ = true;
            dragged_ = false;
            deferredMenu_.reset();
            event->accept();
            return;
        }
        QPlainTextEdit::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (rightHeld_ && (event->buttons() & Qt::RightButton)) {
            // dragged_ lets one press report one drag at most. With a drag distance of 10, a move
            // of 6 across and 4 down is enough, as the two are added.
            if (!dragged_ &&
                (event->position().toPoint() - rightPress_).manhattanLength() >= QApplication::startDragDistance()) {
                dragged_ = true;
                deferredMenu_.reset();
                peer_.reportDragGesture();
            }
            event->accept();
            return;
        }
        QPlainTextEdit::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton && rightHeld_) {
            rightHeld_ = false;
            // runMenu takes the position by reference, so it is reset only afterwards. dragged_
            // stays set: where the menu event follows the release, contextMenuEvent still has to
            // see it to drop that menu.
            if (deferredMenu_ && !dragged_) runMenu(*deferredMenu_);
            deferredMenu_.reset();
            event->accept();
            return;
        }
        QPlainTextEdit::mouseReleaseEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        // A menu asked for by keyboard skips both mouse cases and opens at once.
        if (event->reason() == QContextMenuEvent::Mouse) {
            if (rightHeld_) {  // the menu comes with the press on this platform
                deferredMenu_ = event->globalPos();
                return;
            }
            if (dragged_) {  // the menu comes with the release: the drag had it
                dragged_ = false;
                return;
            }
        }
        runMenu(event->globalPos());
    }

private:
    // Cut, Copy and Paste go to the layer like the clipboard keys; Delete and Select All are done
    // here on the document. The state is taken just before the menu opens: editable, has a
    // selection, has text.
    void runMenu(const QPoint& globalPos) {
        const EditState state{!isReadOnly(), textCursor().hasSelection(), !document()->isEmpty()};
        switch (const EditAction action = RunEditMenu(this, globalPos, state)) {
        case EditAction::Cut:
        case EditAction::Copy:
        case EditAction::Paste: peer_.reportClipboardKey(MessageOf(action)); break;
        case EditAction::Delete: textCursor().removeSelectedText(); break;
        case EditAction::SelectAll: selectAll(); break;
        case EditAction::None: break;
        }
    }

    // Whatever is neither Cut nor Paste becomes MLM_COPY, None included, so callers rule None out
    // first.
    static ULONG MessageOf(EditAction action) {
        switch (action) {
        case EditAction::Cut: return MLM_CUT;
        case EditAction::Paste: return MLM_PASTE;
        default: return MLM_COPY;
        }
    }

    MlePeer& peer_;
    QPoint rightPress_;
    bool rightHeld_ = false;
    bool dragged_ = false;
    std::optional<QPoint> deferredMenu_;
};

}  // namespace

// The base is built first, so the widget gets a reference to a peer whose store_ and limit_ do not
// exist yet; its constructor may only keep it. store_ comes next and needs the widget that edit()
// returns.
MlePeer::MlePeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input)
    : QtPeer(peerSpec.hwnd, new MleWidget(*this, parent), input), store_(*edit()) {
    QPlainTextEdit* e = edit();
    e->setAccessibleName(QString::fromLatin1(kAccessibleName));
    e->setFrameShape((peerSpec.style & MLS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    e->setVerticalScrollBarPolicy((peerSpec.style & MLS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy((peerSpec.style & MLS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    ApplyPresentation(*e, peerSpec, kEditColorRoles);
    setReadOnly((peerSpec.style & MLS_READONLY) != 0);
    setWordWrap((peerSpec.style & MLS_WORDWRAP) != 0);
    if (!peerSpec.text.empty()) setText(peerSpec.text);
}

QPlainTextEdit* MlePeer::edit() const {
    return static_cast<QPlainTextEdit*>(widget());
}

void MlePeer::setText(const std::string& text) {
    // Replaces the whole document without asking limit_, so the layer can set a text longer than
    // the user could type.
    if (edit()) store_.replace(0, store_.size(), text);
}

void MlePeer::setReadOnly(bool readOnly) {
    QPlainTextEdit* e = edit();
    if (!e) return;
    // Qt's setReadOnly resets the interaction flags, so the keyboard ones must be set after it.
    // With false it brings back full editing by itself.
    e->setReadOnly(readOnly);
    // A read-only viewer is still read with the keyboard: moving, selecting, copying.
    if (readOnly) e->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void MlePeer::setWordWrap(bool wrap) {
    if (edit()) edit()->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void MlePeer::setTextLimit(std::size_t bytes) {
    // Text already present is not cut; the new limit only affects later input through room().
    limit_ = bytes;
}

void MlePeer::reportDragGesture() const {
    const HWND edit = hwnd();
    later([edit](InputSink& sink) { sink.dragGesture(edit); });
}

void MlePeer::reportClipboardKey(ULONG msg) const {
    const HWND edit = hwnd();
    later([edit, msg](InputSink& sink) { sink.editCommand(edit, msg); });
}

// The selection counts as free, since typing replaces it: with a limit of 10, 9 bytes stored and 4
// selected, 5 are kept and 5 may come. The comparison comes first because the unsigned subtraction
// would wrap when the text is already over the limit.
std::size_t MlePeer::room() const {
    const std::size_t kept = store_.size() - store_.selectedSize();
    return kept >= limit_ ? 0 : limit_ - kept;
}
