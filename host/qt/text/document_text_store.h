// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-line edit's text as the layer sees it, kept in the edit's own
// document: the user's typing and the program's messages meet in one place.
#pragma once

#include <QMetaObject>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

#include "pm/host.h"

class QPlainTextEdit;

class DocumentTextStore final : public pm::TextStore {
public:
    explicit DocumentTextStore(QPlainTextEdit& edit);
    ~DocumentTextStore() override;
    DocumentTextStore(const DocumentTextStore&) = delete;
    DocumentTextStore& operator=(const DocumentTextStore&) = delete;

    const std::string& text() const override;
    std::size_t size() const override;
    void replace(std::size_t from, std::size_t to, std::string_view utf8) override;
    std::size_t anchor() const override;
    std::size_t cursor() const override;
    void select(std::size_t anchor, std::size_t cursor) override;

    // The bytes of the current selection (what typing would replace).
    std::size_t selectedSize() const;

private:
    // The document's text in the layer's form. A change made through the
    // store updates it in place, by the text that went in only; a change made
    // beside it (the user's typing) has it built again from the document at
    // the next question. A capture thus never copies or scans the document.
    const std::string& layerText() const;
    // Document positions and layer offsets: one and the same while the text
    // is all ASCII; otherwise counted through the layer's text, except for
    // the point the store itself left the cursor at.
    std::size_t offsetOf(int position) const;
    int positionOf(std::size_t offset) const;

    QPlainTextEdit& edit_;
    mutable std::string layer_;
    mutable bool layerValid_ = false;
    mutable bool ascii_ = true;
    // Where replace() left the cursor, until anything else moves it.
    int knownPosition_ = -1;
    std::size_t knownOffset_ = 0;
    bool editing_ = false;
    QMetaObject::Connection documentChanged_;
    QMetaObject::Connection cursorMoved_;
};
