// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/core/text_targets.h"

#include "host/qt/clipboard/core/limits.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace clipboard {
namespace {

using cliptext::Encoding;

// STRING is Latin-1; TEXT is the owner's choice; a compound text without
// escape sequences is Latin-1 too.
constexpr std::array kTargets{
    TextTarget{"text/plain;charset=utf-8", Encoding::Utf8, 1, 0, true},
    TextTarget{"UTF8_STRING", Encoding::Utf8, 0, 1, true},
    TextTarget{"text/plain", Encoding::Utf8, -1, 2, true},
    TextTarget{"STRING", Encoding::Latin1, 2, 3, true},
    TextTarget{"TEXT", Encoding::Utf8OrLatin1, 3, 4, true},
    TextTarget{"COMPOUND_TEXT", Encoding::CompoundText, -1, -1, false},
};

std::string lowered(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

std::span<const TextTarget> textTargets() {
    return kTargets;
}

// The pointer refers to the static table, so it stays valid and must not be freed; an unknown name
// gives null.
const TextTarget* textTargetNamed(std::string_view name) {
    for (const TextTarget& target : kTargets) {
        if (target.name == name) return &target;
    }
    return nullptr;
}

const TextTarget* textTargetOfMimeType(std::string_view mimeType) {
    std::string compact;
    for (const char c : lowered(mimeType)) {
        if (c != ' ' && c != '\t' && c != '"') compact += c;
    }
    // Text/Plain; charset="UTF-8" is compacted to the first spelling. kTargets[0] ties this line
    // to the table's order, so that entry has to stay first.
    if (compact == "text/plain;charset=utf-8" || compact == "text/plain;charset=utf8") return &kTargets[0];
    if (lowered(mimeType) == "text/plain") return textTargetNamed("text/plain");
    // Names such as UTF8_STRING are matched here in their exact case.
    return textTargetNamed(mimeType);
}

std::string servedBytes(const TextTarget& target, const std::string& utf8Text) {
    if (target.encoding == Encoding::Latin1) return cliptext::latin1FromUtf8(utf8Text);
    return utf8Text;
}

std::optional<std::string> receivedText(Encoding encoding, std::string bytes, std::size_t bytesSeen, bool& cut) {
    // Judged by what the owner sent, not by bytes.size(), since the caller may have kept less.
    cut = bytesSeen > kWholeTextBytes;
    if (cut) {
        bytes.resize(std::min(bytes.size(), kWholeTextBytes));
        // A character split at the end would become U+FFFD under Utf8, and under Utf8OrLatin1 it
        // would turn the whole text into Latin-1.
        if (encoding == Encoding::Utf8 || encoding == Encoding::Utf8OrLatin1) {
            bytes.resize(cliptext::completeUtf8Length(bytes));
        }
    }
    std::optional<std::string> text = cliptext::decode(encoding, bytes);
    // Decoding can lengthen the text, as a Latin-1 byte from 0x80 up takes two bytes in UTF-8, so
    // the limit is applied again to the result.
    if (text && cut) text->resize(cliptext::utf8CutPoint(*text, kWholeTextBytes));
    return text;
}

}  // namespace clipboard
