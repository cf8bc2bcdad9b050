// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/core/text.h"
#include "host/qt/text/utf8.h"

namespace cliptext {
namespace {

// Converts clipboard bytes between UTF-8 and Latin-1, checks and repairs UTF-8, and finds lengths
// that do not split a character. nextCodePoint is the strict decoder under the conversion from
// UTF-8, the two checks and the repair, and decode picks a reading by encoding. kInvalid is larger
// than any code point, so a test such as cp <= 0xFF turns malformed input away as well.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Reads one code point at bytes[pos] and advances pos; kInvalid (pos moved
// past one byte) for a malformed, overlong or surrogate sequence.
char32_t nextCodePoint(std::string_view bytes, std::size_t& pos) {
    // Needs pos < bytes.size(). pos passes the lead byte here and the trailing bytes only on
    // success, so callers' loops always advance and a broken sequence is read again from its
    // second byte.
    const auto lead = static_cast<unsigned char>(bytes[pos++]);
    if (lead < 0x80) return lead;
    int trailing = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        trailing = 1;
        cp = lead & 0x1Fu;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        trailing = 2;
        cp = lead & 0x0Fu;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        trailing = 3;
        cp = lead & 0x07u;
        minimum = 0x10000;
    } else
        return kInvalid;
    std::size_t p = pos;
    for (int i = 0; i < trailing; ++i, ++p) {
        if (p >= bytes.size()) return kInvalid;
        const auto b = static_cast<unsigned char>(bytes[p]);
        if ((b & 0xC0) != 0x80) return kInvalid;
        // Each trailing byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // C0 80 decodes to 0, below its minimum of 0x80, and is refused as overlong; ED A0 80 gives
    // 0xD800, a surrogate.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
    pos = p;
    return cp;
}

}  // namespace

std::string utf8FromLatin1(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (const char c : latin1) AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string latin1FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, pos);
        // A truncated E2 82 gives two '?', one for each byte the decoder refuses.
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    }
    return out;
}

bool fitsLatin1(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (nextCodePoint(utf8, pos) > 0xFF) return false;
    }
    return true;
}

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (nextCodePoint(bytes, pos) == kInvalid) return false;
    }
    return true;
}

std::string sanitizedUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    for (std::size_t pos = 0; pos < bytes.size();) {
        const char32_t cp = nextCodePoint(bytes, pos);
        AppendUtf8(out, cp == kInvalid ? char32_t{0xFFFD} : cp);
    }
    return out;
}

std::size_t completeUtf8Length(std::string_view bytes) {
    // A sequence is at most four bytes: its lead byte is at most three back.
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80) continue;
        // For 'a' E2 82, the lead E2 is found at back = 2 and needs 3 bytes, so the length
        // returned is 1.
        const std::size_t needed = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        return needed > back ? bytes.size() - back : bytes.size();
    }
    // Reached for empty input and when the last bytes looked at are all continuation bytes, as in
    // a complete four-byte character.
    return bytes.size();
}

std::size_t utf8CutPoint(std::string_view utf8, std::size_t max) {
    // Also keeps utf8[cut] below in range. That is the first byte left out: for 'a' E2 82 AC and
    // max 3, the cut steps back from 3 to 1.
    if (max >= utf8.size()) return utf8.size();
    std::size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

std::optional<std::string> decode(Encoding encoding, std::string_view bytes) {
    switch (encoding) {
    case Encoding::Utf8: return sanitizedUtf8(bytes);
    case Encoding::Latin1: return utf8FromLatin1(bytes);
    // One malformed sequence makes the whole text Latin-1: a lone E9 becomes U+00E9 here, but
    // U+FFFD under Utf8.
    case Encoding::Utf8OrLatin1: return isValidUtf8(bytes) ? std::string(bytes) : utf8FromLatin1(bytes);
    case Encoding::CompoundText:
        // Without escape sequences a compound text is plain Latin-1.
        if (bytes.find('\x1b') != std::string_view::npos) return std::nullopt;
        return utf8FromLatin1(bytes);
    case Encoding::NotText: break;
    }
    return std::nullopt;
}

}  // namespace cliptext
