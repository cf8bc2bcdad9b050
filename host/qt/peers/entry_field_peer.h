// SPDX-License-Identifier: GPL-3.0-or-later
// The entry field (WC_ENTRYFIELD): a one-line edit holding the text, whose
// user input never passes the text limit (in bytes, as the layer counts).
// Clipboard keys and the context menu's clipboard items go to the layer.
#pragma once

#include <QLineEdit>

#include <cstddef>
#include <string>

#include "host/qt/text/line_text_store.h"
#include "host/qt/peers/peer.h"

class ByteLimitValidator;

class EntryFieldPeer final : public QtPeer {
public:
    EntryFieldPeer(const pm::PeerSpec& peerSpec, QWidget* parent, InputSink& input);

    void setText(const std::string& text) override;
    pm::TextStore* textStore() override { return lineEdit() ? &store_ : nullptr; }
    void setReadOnly(bool readOnly) override;
    void setTextLimit(std::size_t bytes) override;
    void setLabel(const std::string& text) override;

    QLineEdit* lineEdit() const;
    // The widget's side.
    void reportClipboardKey(ULONG msg) const;

private:
    LineTextStore store_;
    ByteLimitValidator* limit_;
};
