// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/text/line_text_store.h"

#include <QLineEdit>

#include <algorithm>

#include "host/qt/text/layer_text.h"

// The reference is to one member that is rebuilt on each call, so the next call changes what an
// earlier caller still holds.
const std::string& LineTextStore::text() const {
    text_ = layertext::ToLayer(edit_.text());
    return text_;
}

std::size_t LineTextStore::size() const {
    return layertext::LayerSize(edit_.text());
}

void LineTextStore::replace(std::size_t from, std::size_t to, std::string_view utf8) {
    const QString old = edit_.text();
    const qsizetype start = layertext::Position(old, from);
    // A range given backwards removes nothing and becomes an insertion at from.
    const qsizetype end = layertext::Position(old, std::max(from, to));
    const QString inserted = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // setText, unlike insert(), is not held to the user's limit: the layer keeps its own.
    edit_.setText(old.left(start) + inserted + old.mid(end));
    // setText leaves the cursor at the end of the whole text, so it is put back behind the
    // inserted part, counted in UTF-16 units.
    edit_.setCursorPosition(static_cast<int>(start + inserted.size()));
}

// The line edit tells only its selection's two ends and its cursor, so the anchor is the end where
// the cursor is not: with 2 to 5 selected and the cursor at 2, it is 5.
std::size_t LineTextStore::anchor() const {
    if (!edit_.hasSelectedText()) return cursor();
    const int anchor = edit_.cursorPosition() == edit_.selectionStart() ? edit_.selectionEnd() : edit_.selectionStart();
    return layertext::LayerOffset(edit_.text(), anchor);
}

std::size_t LineTextStore::cursor() const {
    return layertext::LayerOffset(edit_.text(), edit_.cursorPosition());
}

void LineTextStore::select(std::size_t anchor, std::size_t cursor) {
    const QString text = edit_.text();
    const auto from = static_cast<int>(layertext::Position(text, anchor));
    const auto to = static_cast<int>(layertext::Position(text, cursor));
    // Compared as Qt positions, because two different offsets inside one character land on the
    // same place. A negative length below selects backwards.
    if (from == to)
        edit_.setCursorPosition(to);
    else
        edit_.setSelection(from, to - from);  // leaves the cursor at to
}
