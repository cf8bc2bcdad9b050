// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-line edit's text as the layer sees it, kept in the edit's own
// document: the user's typing and the program's messages meet in one place.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <memory>
#include <optional>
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

    // Brings the document up to the program's edits. They reach it at the
    // next turn of the event loop, all in one, or before any event reaches
    // the edit: a burst of captures is laid out once, and the user always
    // acts on the text as it stands.
    void flush();

private:
    // The program's edits the document has not had yet: the store's text
    // differs from the document's only from `from` on, before its last
    // `keptTail` bytes.
    struct Pending {
        bool textChanged = false;
        std::size_t from = 0;
        std::size_t keptTail = 0;
        std::size_t anchor = 0;
        std::size_t cursor = 0;
        bool documentAscii = true;
    };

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
    Pending& pending();

    QPlainTextEdit& edit_;
    // Gone with a parent before the peer: nothing is left to bring up to date.
    QPointer<QPlainTextEdit> editAlive_;
    mutable std::string layer_;
    mutable bool layerValid_ = false;
    mutable bool ascii_ = true;
    // Where the store last left the cursor, until anything else moves it.
    int knownPosition_ = -1;
    std::size_t knownOffset_ = 0;
    bool editing_ = false;
    std::optional<Pending> pending_;
    QTimer flushSoon_;
    std::unique_ptr<QObject> flushBeforeEvents_;
    QMetaObject::Connection documentChanged_;
    QMetaObject::Connection cursorMoved_;
};
