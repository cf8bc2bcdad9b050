// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/profile_format.h"

#include <algorithm>
#include <optional>

namespace pm {

namespace {

// Turns profile text into a ProfileContents and back. ParseProfile cuts the text into lines,
// decodes names and values and stores them through set(); FormatProfile walks apps() and encodes
// the same pairs again. ProfileContents keeps its data in vectors for the file order and finds it
// through name indexes, so keyIndex_ must have one entry for each element of apps_, and the stored
// positions must be right again after every change.
constexpr std::string_view kHeader =
    "# Parvane profile: [application] lines, each followed by its KEY=hex:BYTES lines.\n";
constexpr std::string_view kHexPrefix = "hex:";
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string_view Trim(std::string_view s) {
    // With '\r' counted as blank, text with CRLF line ends reads the same.
    constexpr std::string_view kBlank = " \t\r";
    const std::size_t first = s.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(kBlank);
    return s.substr(first, last - first + 1);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void AppendHexByte(std::string& out, unsigned char byte) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

std::optional<char> HexByte(char high, char low) {
    const int h = HexValue(high);
    const int l = HexValue(low);
    if (h < 0 || l < 0) return std::nullopt;
    // '4' and '1' give 4 * 16 + 1 = 65, the byte 'A'.
    return static_cast<char>(h * 16 + l);
}

// Bytes that would change how a line reads are written as %XX.
bool NeedsEscape(unsigned char c) {
    // A space is escaped because Trim would cut it from the ends of a name. Bytes from 0x80 up
    // stay as they are, so UTF-8 names remain legible.
    return c <= 0x20 || c == 0x7F || c == '%' || c == '=' || c == '[' || c == ']' || c == '#' || c == ';';
}

std::string EncodeName(std::string_view name) {
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            out += '%';
            AppendHexByte(out, c);
        } else {
            out += ch;
        }
    }
    return out;
}

// Names are zero-terminated strings to the caller, so a name holding a zero
// byte (raw or escaped) or a raw control byte is unreadable.
std::optional<std::string> DecodeName(std::string_view text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        char byte = text[i];
        if (c == '%') {
            // Both digits must be there before they are read: "%4" has size 2 and fails as 0 + 2
            // >= 2, while "%41" has size 3 and passes.
            if (i + 2 >= text.size()) return std::nullopt;
            const std::optional<char> escaped = HexByte(text[i + 1], text[i + 2]);
            if (!escaped) return std::nullopt;
            byte = *escaped;
            i += 2;
        } else if (c < 0x20 || c == 0x7F) {
            return std::nullopt;
        }
        if (byte == '\0') return std::nullopt;
        name += byte;
    }
    return name;
}

std::string EncodeValue(std::string_view value) {
    std::string out(kHexPrefix);
    for (const char ch : value) AppendHexByte(out, static_cast<unsigned char>(ch));
    return out;
}

bool StartsWithHexPrefix(std::string_view text) {
    if (text.size() < kHexPrefix.size()) return false;
    // Only the letters of the text are lowered, since the prefix is lower case already; "HEX:"
    // passes too.
    return std::equal(kHexPrefix.begin(), kHexPrefix.end(), text.begin(), [](char want, char got) {
        return want == (got >= 'A' && got <= 'Z' ? static_cast<char>(got - 'A' + 'a') : got);
    });
}

// "hex:4A6F" gives the two bytes "Jo". "hex:" alone gives an empty value, which is not the same as
// nullopt, and unlike a name a value may hold zero bytes.
std::optional<std::string> DecodeValue(std::string_view text) {
    if (!StartsWithHexPrefix(text)) return std::nullopt;
    const std::string_view digits = text.substr(kHexPrefix.size());
    if (digits.size() % 2 != 0) return std::nullopt;
    std::string value;
    value.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const std::optional<char> byte = HexByte(digits[i], digits[i + 1]);
        if (!byte) return std::nullopt;
        value += *byte;
    }
    return value;
}

}  // namespace

std::size_t ProfileContents::appIndex(std::string_view name) const {
    const auto it = appIndex_.find(name);
    return it == appIndex_.end() ? apps_.size() : it->second;
}

// Needed after a removal, because the elements behind the gap move down and their stored positions
// no longer fit.
void ProfileContents::reindex() {
    appIndex_.clear();
    keyIndex_.assign(apps_.size(), {});
    for (std::size_t a = 0; a < apps_.size(); ++a) {
        appIndex_.emplace(apps_[a].name, a);
        for (std::size_t k = 0; k < apps_[a].keys.size(); ++k) keyIndex_[a].emplace(apps_[a].keys[k].name, k);
    }
}

// The pointer leads into the vectors, so use it only until the next set, erase or eraseApp.
const std::string* ProfileContents::find(std::string_view app, std::string_view key) const {
    const std::size_t a = appIndex(app);
    if (a == apps_.size()) return nullptr;
    const auto k = keyIndex_[a].find(key);
    return k == keyIndex_[a].end() ? nullptr : &apps_[a].keys[k->second].value;
}

void ProfileContents::set(std::string_view app, std::string_view key, std::string value) {
    std::size_t a = appIndex(app);
    // a is the old size and so the position the new app gets; keyIndex_ grows along with apps_ so
    // that keyIndex_[a] exists below.
    if (a == apps_.size()) {
        apps_.push_back(App{std::string(app), {}});
        keyIndex_.emplace_back();
        appIndex_.emplace(std::string(app), a);
    }
    std::vector<Key>& keys = apps_[a].keys;
    // One lookup serves both cases. With 3 keys present, a new name is stored with position 3,
    // where push_back then puts it; a known name leaves the index alone and yields its old
    // position.
    const auto [k, added] = keyIndex_[a].try_emplace(std::string(key), keys.size());
    if (added)
        keys.push_back(Key{std::string(key), std::move(value)});
    else
        keys[k->second].value = std::move(value);
}

// Erasing is rare (a program deleting its key), so it rebuilds the index whole.
void ProfileContents::erase(std::string_view app, std::string_view key) {
    const std::size_t a = appIndex(app);
    if (a == apps_.size()) return;
    std::erase_if(apps_[a].keys, [&](const Key& k) { return k.name == key; });
    if (apps_[a].keys.empty()) apps_.erase(apps_.begin() + static_cast<std::ptrdiff_t>(a));
    reindex();
}

void ProfileContents::eraseApp(std::string_view app) {
    std::erase_if(apps_, [&](const App& a) { return a.name == app; });
    reindex();
}

// Repeated headings and keys are merged: the later value wins but stays in the first one's place.
// A heading without readable keys leaves nothing in the contents.
ParsedProfile ParseProfile(std::string_view text) {
    ParsedProfile parsed;
    std::optional<std::string> app;  // none before the first readable [application]
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The last line may lack its '\n'. npos + 1 wraps to 0, so without this test the same text
        // would be parsed again forever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[') {
            // Keys under an unreadable heading cannot be placed, so they go too.
            app = line.size() >= 2 && line.back() == ']' ? DecodeName(line.substr(1, line.size() - 2)) : std::nullopt;
            if (!app) parsed.unreadableLines = true;
            continue;
        }
        // The first '=' divides the line, as EncodeName writes one inside a name as %3D.
        const std::size_t equals = line.find('=');
        std::optional<std::string> key, value;
        if (app && equals != std::string_view::npos) {
            key = DecodeName(Trim(line.substr(0, equals)));
            value = DecodeValue(Trim(line.substr(equals + 1)));
        }
        if (key && value)
            parsed.contents.set(*app, *key, std::move(*value));
        else
            parsed.unreadableLines = true;
    }
    return parsed;
}

// The header begins with '#', so ParseProfile skips it. An app "My App" with the key "X" and the
// value "Jo" becomes "[My%20App]" and "X=hex:4A6F".
std::string FormatProfile(const ProfileContents& contents) {
    std::string text(kHeader);
    for (const ProfileContents::App& app : contents.apps()) {
        text += "\n[" + EncodeName(app.name) + "]\n";
        for (const ProfileContents::Key& key : app.keys)
            text += EncodeName(key.name) + "=" + EncodeValue(key.value) + "\n";
    }
    return text;
}

}  // namespace pm
