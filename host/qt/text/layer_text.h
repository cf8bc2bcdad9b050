// SPDX-License-Identifier: GPL-3.0-or-later
// Text of a Qt text widget as the layer counts it: UTF-8 bytes, every line
// break (paragraph separator, line separator, LF) one LF byte. Positions on the
// Qt side are UTF-16 units of the widget's raw text (a document's toRawText(),
// not toPlainText(), which turns non-breaking spaces into spaces).
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace layertext {

std::string ToLayer(const QString& raw);
std::size_t LayerSize(const QString& raw);
// The layer offset of a Qt position (clamped to the text).
std::size_t LayerOffset(const QString& raw, qsizetype position);
// The Qt position of a layer offset: clamped to the text, and moved back to the
// start of the character it falls into.
qsizetype Position(const QString& raw, std::size_t offset);

// What a document makes of UTF-8 text inserted into it, in the layer's form:
// broken bytes become U+FFFD; CR LF, a lone CR and the frame marks break the
// line like LF.
std::string AsInserted(std::string_view utf8);

// Text coming from outside (a drop): CR LF and a lone CR become LF.
QString Imported(const QString& text);
// The longest start of text that fits in room bytes, never half a character.
QString Fitting(const QString& text, std::size_t room);

}  // namespace layertext
