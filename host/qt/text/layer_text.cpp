// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/text/layer_text.h"
#include "host/qt/text/utf8.h"

#include <algorithm>

namespace layertext {

namespace {

// A document's raw text separates blocks and soft line breaks with these two separators instead of
// LF, so all three have to count alike here and in ToLayer.
bool IsLineBreak(char16_t unit) {
    return unit == u'\n' || unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator;
}

bool IsPairAt(const QString& raw, qsizetype i) {
    return i + 1 < raw.size() && QChar::isHighSurrogate(raw[i].unicode()) &&
           QChar::isLowSurrogate(raw[i + 1].unicode());
}

// Lets UnitBytes give the low half of a pair zero bytes, because the high half has already counted
// all four.
bool IsSecondOfPair(const QString& raw, qsizetype i) {
    return i > 0 && IsPairAt(raw, i - 1);
}

// The bytes the unit at i adds: a pair counts whole at its first unit, and a
// lone surrogate stands for U+FFFD.
std::size_t UnitBytes(const QString& raw, qsizetype i) {
    const char16_t unit = raw[i].unicode();
    // "é" (U+00E9) gives 2, "€" (U+20AC) gives 3, and an emoji gives 4 for its first unit and 0
    // for its second. These sizes must agree with what ToLayer writes, or offsets drift from the
    // text.
    if (IsLineBreak(unit) || unit < 0x80) return 1;
    if (unit < 0x800) return 2;
    if (IsPairAt(raw, i)) return 4;
    if (IsSecondOfPair(raw, i)) return 0;
    return 3;
}

}  // namespace

std::string ToLayer(const QString& raw) {
    std::string out;
    out.reserve(static_cast<std::size_t>(raw.size()));
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char16_t unit = raw[i].unicode();
        if (IsLineBreak(unit)) {
            out += '\n';
        } else if (IsPairAt(raw, i)) {
            AppendUtf8(out, QChar::surrogateToUcs4(unit, raw[i + 1].unicode()));
            // The low half went out with the high one; visiting it again would add a U+FFFD.
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            AppendUtf8(out, QChar::ReplacementCharacter);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::size_t LayerSize(const QString& raw) {
    return LayerOffset(raw, raw.size());
}

// A position between the halves of a pair counts the whole pair, since its first unit carries all
// four bytes.
std::size_t LayerOffset(const QString& raw, qsizetype position) {
    std::size_t bytes = 0;
    const qsizetype end = std::min(position, raw.size());
    for (qsizetype i = 0; i < end; ++i) bytes += UnitBytes(raw, i);
    return bytes;
}

qsizetype Position(const QString& raw, std::size_t offset) {
    std::size_t bytes = 0;
    qsizetype i = 0;
    // For "aé" and offset 2, "a" brings bytes to 1 and "é" would bring it to 3, so the loop stops
    // at position 1, in front of "é".
    while (i < raw.size() && bytes + UnitBytes(raw, i) <= offset) {
        bytes += UnitBytes(raw, i);
        ++i;  // the second half of a pair adds nothing, so a pair is passed whole
    }
    return i;
}

std::string AsInserted(std::string_view utf8) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // Has to come before the loop below, which would otherwise turn the CR of a CR LF into a
    // second line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : text) {
        if (c == u'\r' || c == QChar(0xFDD0) || c == QChar(0xFDD1)) c = u'\n';
    }
    return ToLayer(text);
}

QString Imported(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

QString Fitting(const QString& text, std::size_t room) {
    // Position rounds down to a character's start: "né" with room for 2 bytes gives "n".
    return text.left(Position(text, room));
}

}  // namespace layertext
