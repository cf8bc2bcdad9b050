// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-line edit's text operations, over any TextStore and a byte limit.
// Points and lengths are bytes of UTF-8 with a line break as one LF byte; no
// operation leaves a point or a cut inside a UTF-8 sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pm/host.h"

namespace pm {

// A TextStore held in a string: the edit's store when a host offers none.
class StringTextStore final : public TextStore {
public:
    const std::string& text() const override { return text_; }
    std::size_t size() const override { return text_.size(); }
    void replace(std::size_t from, std::size_t to, std::string_view utf8) override;
    std::size_t anchor() const override { return anchor_; }
    std::size_t cursor() const override { return cursor_; }
    void select(std::size_t anchor, std::size_t cursor) override;

private:
    std::string text_;
    std::size_t anchor_ = 0;
    std::size_t cursor_ = 0;
};

// pos clamped to the text and moved back to the start of the UTF-8 sequence
// it falls into.
std::size_t Utf8Boundary(std::string_view text, std::size_t pos);

// Text coming into the edit: CR LF and a lone CR become LF.
std::string ImportText(std::string_view incoming);

class MleText {
public:
    MleText(TextStore& store, std::size_t limit) : store_(store), limit_(limit) {}

    const std::string& text() const { return store_.text(); }
    std::size_t length() const { return store_.size(); }
    std::size_t lineCount() const;
    // Bytes of the whole text with every line break as CR LF:
    // line count + length - 1.
    std::size_t exportSize() const;

    std::size_t anchor() const { return store_.anchor(); }
    std::size_t cursor() const { return store_.cursor(); }
    std::size_t selectionStart() const;
    std::size_t selectionEnd() const;
    std::string selectedText() const;
    // Points past the end clamp to the end.
    void select(std::size_t anchor, std::size_t cursor);

    // Imports the text and puts it in place of the selection, cursor after it.
    // What would pass the limit is left off; when nothing fits, nothing
    // changes. Returns the bytes inserted.
    std::size_t insert(std::string_view incoming);
    // Deletes the selection; returns the bytes deleted.
    std::size_t clearSelection();
    // The whole text, imported and cut to the limit; cursor at the start.
    void replaceAll(std::string_view incoming);

    // Writes the text from point start on into buffer, each LF as CR LF, at
    // most capacity bytes and never half a line break or a UTF-8 sequence.
    // Advances start past what was written; returns the bytes written.
    std::size_t exportTo(std::size_t& start, char* buffer, std::size_t capacity) const;

private:
    TextStore& store_;
    std::size_t limit_;
};

}  // namespace pm
