/*
 * Decides which MIME types stand for text on the clipboard, in both directions. For another
 * program's selection, chosenTextType picks the best type offered and encodingOf says how to
 * decode its bytes; for ours, textTypesWeOffer lists what is announced and servedAs produces the
 * bytes for a requested type. ownerMarker and ownerSerial write and read back an extra type name
 * that carries a serial number, by which a process knows its own selections again.
 */
#include "host/qt/wayland/mime_types.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace waylandmime {
namespace {

constexpr std::string_view kMarkerPrefix = "application/x-parvane-owner;instance=";

std::string lowered(std::string_view text) {
    std::string out(text);
    // Through unsigned char, as tolower is undefined for negative values other than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// "text/plain;charset=utf-8" as programs spell it: any case, spaces, quotes.
bool isUtf8PlainText(std::string_view mimeType) {
    // Text/Plain; charset="UTF-8" becomes text/plain;charset=utf-8 and so matches.
    std::string compact;
    for (const char c : lowered(mimeType)) {
        if (c != ' ' && c != '\t' && c != '"') compact += c;
    }
    return compact == "text/plain;charset=utf-8" || compact == "text/plain;charset=utf8";
}

// Lower is better; -1 for a type we do not read as text.
int preference(std::string_view mimeType) {
    if (isUtf8PlainText(mimeType)) return 0;
    // The X11 names are matched exactly; only the text/plain forms are accepted in any case.
    if (mimeType == "UTF8_STRING") return 1;
    if (lowered(mimeType) == "text/plain") return 2;
    if (mimeType == "STRING") return 3;
    if (mimeType == "TEXT") return 4;
    return -1;
}

}  // namespace

// From STRING, text/plain and TEXT (3, 2 and 4) it picks text/plain; between equals the first
// offered wins. The answer keeps the source's own spelling, since the data must be asked for under
// the name offered.
std::optional<std::string> chosenTextType(const std::vector<std::string>& offered) {
    std::optional<std::string> best;
    int bestPreference = -1;
    for (const std::string& type : offered) {
        const int p = preference(type);
        if (p >= 0 && (!best || p < bestPreference)) {
            best = type;
            bestPreference = p;
        }
    }
    return best;
}

x11text::Encoding encodingOf(std::string_view mimeType) {
    switch (preference(mimeType)) {
    case 0:
    case 1:
    case 2: return x11text::Encoding::Utf8;
    case 3: return x11text::Encoding::Latin1;
    case 4: return x11text::Encoding::Utf8OrLatin1;
    default: return x11text::Encoding::NotText;
    }
}

const std::vector<std::string>& textTypesWeOffer() {
    static const std::vector<std::string> types{"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "STRING",
                                                "TEXT"};
    return types;
}

std::optional<std::string> servedAs(std::string_view mimeType, const std::string& utf8Text) {
    const auto& ours = textTypesWeOffer();
    // Matched exactly against our list, so a request for a type we never announced gets nothing.
    if (std::find(ours.begin(), ours.end(), mimeType) == ours.end()) return std::nullopt;
    // By X11 convention STRING means Latin-1; the other types go out as UTF-8.
    if (mimeType == "STRING") return x11text::latin1FromUtf8(utf8Text);
    return utf8Text;
}

bool marksSecret(const std::vector<std::string>& offered) {
    return std::find(offered.begin(), offered.end(), kSecretHintType) != offered.end();
}

// Instance 12-ab with serial 7 ends in instance=12-ab;serial=7. ownerSerial builds the same
// prefix, so the two must change together.
std::string ownerMarker(std::string_view instance, std::uint64_t serial) {
    return std::string(kMarkerPrefix) + std::string(instance) + ";serial=" + std::to_string(serial);
}

std::optional<std::uint64_t> ownerSerial(std::string_view instance, const std::vector<std::string>& offered) {
    const std::string prefix = std::string(kMarkerPrefix) + std::string(instance) + ";serial=";
    for (const std::string& type : offered) {
        // At least one character has to follow the prefix.
        if (type.size() <= prefix.size() || type.compare(0, prefix.size(), prefix) != 0) continue;
        std::uint64_t serial = 0;
        const char* first = type.data() + prefix.size();
        const char* last = type.data() + type.size();
        const auto [end, error] = std::from_chars(first, last, serial);
        // The rest must be a number to its last character and fit in 64 bits; with serial=7x the
        // search moves on to the next type.
        if (error == std::errc() && end == last) return serial;
    }
    return std::nullopt;
}

}  // namespace waylandmime
