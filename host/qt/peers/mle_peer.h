// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-line edit (WC_MLE): a plain-text edit whose document holds the
// text. Clipboard keys and the context menu's clipboard items go to the layer,
// which inserts a paste at the cursor as the middle button and drops do here;
// the user's typing and drops never pass the text limit.
#pragma once

#include <QPlainTextEdit>

#include <cstddef>
#include <string>

#include "host/qt/text/document_text_store.h"
#include "host/qt/peers/peer.h"

class MlePeer final : public QtPeer {
public:
    MlePeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input);

    void setText(const std::string& text) override;
    // None once the widget is gone, so the layer falls back to its own copy.
    pm::TextStore* textStore() override { return edit() ? &store_ : nullptr; }
    void setReadOnly(bool readOnly) override;
    void setWordWrap(bool wrap) override;
    void setTextLimit(std::size_t bytes) override;

    QPlainTextEdit* edit() const;

    // The widget's side.
    void reportClipboardKey(ULONG msg) const;
    void reportDragGesture() const;
    // How many bytes the user may still put in place of the selection.
    std::size_t room() const;

private:
    DocumentTextStore store_;
    std::size_t limit_ = static_cast<std::size_t>(-1);
};
