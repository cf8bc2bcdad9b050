// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/wayland/mime_types.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace waylandmime {
namespace {

constexpr std::string_view kMarkerPrefix = "application/x-parvane-owner;instance=";

// Both a name the table lacks and a target with a negative waylandRank mean "not read as text", so
// callers test only for rank >= 0.
int rankOf(std::string_view mimeType) {
    const clipboard::TextTarget* target = clipboard::textTargetOfMimeType(mimeType);
    return target ? target->waylandRank : -1;
}

}  // namespace

std::optional<std::string> chosenTextType(const std::vector<std::string>& offered) {
    std::optional<std::string> best;
    int bestRank = -1;
    for (const std::string& type : offered) {
        const int rank = rankOf(type);
        // The lowest rank wins, and the strict comparison keeps the first of equals: ranks 3, 1, 1
        // pick the second type.
        if (rank >= 0 && (!best || rank < bestRank)) {
            best = type;
            bestRank = rank;
        }
    }
    return best;
}

cliptext::Encoding encodingOf(std::string_view mimeType) {
    const clipboard::TextTarget* target = clipboard::textTargetOfMimeType(mimeType);
    // The same rank test as in rankOf, so a type that chosenTextType would pass over is NotText
    // here too.
    return target && target->waylandRank >= 0 ? target->encoding : cliptext::Encoding::NotText;
}

std::vector<std::string> textTypesWeOffer() {
    // The map's key order sorts the names by rank. Offered targets need distinct ranks: of two
    // sharing one, only the later name would be kept.
    std::map<int, std::string> byRank;
    for (const clipboard::TextTarget& target : clipboard::textTargets()) {
        if (target.offered && target.waylandRank >= 0) byRank[target.waylandRank] = std::string(target.name);
    }
    std::vector<std::string> types;
    for (auto& [rank, name] : byRank) types.push_back(std::move(name));
    return types;
}

std::optional<std::string> servedAs(std::string_view mimeType, const std::string& utf8Text) {
    const clipboard::TextTarget* target = clipboard::textTargetNamed(mimeType);
    // Repeats the filter of textTypesWeOffer, so a table target we left out of our offer is
    // refused.
    if (!target || !target->offered || target->waylandRank < 0) return std::nullopt;
    return clipboard::servedBytes(*target, utf8Text);
}

bool marksSecret(const std::vector<std::string>& offered) {
    return std::find(offered.begin(), offered.end(), clipboard::kSecretHintTarget) != offered.end();
}

std::string ownerMarker(std::string_view instance, std::uint64_t serial) {
    return std::string(kMarkerPrefix) + std::string(instance) + ";serial=" + std::to_string(serial);
}

std::optional<std::uint64_t> ownerSerial(std::string_view instance, const std::vector<std::string>& offered) {
    const std::string prefix = std::string(kMarkerPrefix) + std::string(instance) + ";serial=";
    for (const std::string& type : offered) {
        // Requires at least one character after the prefix, so an empty serial is passed over.
        if (type.size() <= prefix.size() || type.compare(0, prefix.size(), prefix) != 0) continue;
        std::uint64_t serial = 0;
        const char* first = type.data() + prefix.size();
        const char* last = type.data() + type.size();
        const auto [end, error] = std::from_chars(first, last, serial);
        // The digits must reach the end of the type and fit 64 bits: ";serial=7" gives 7, while
        // ";serial=7x" is skipped and the search goes on.
        if (error == std::errc() && end == last) return serial;
    }
    return std::nullopt;
}

}  // namespace waylandmime
