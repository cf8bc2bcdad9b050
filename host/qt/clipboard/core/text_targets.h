// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text targets of both clipboards in one table: X11 names its targets by
// atoms, Wayland by MIME types, and the names are the same. Which we read and
// in what order, how their bytes become UTF-8, and which we offer.

#include "host/qt/clipboard/core/text.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace clipboard {

struct TextTarget {
    std::string_view name;
    cliptext::Encoding encoding;
    // The order in which an X11 owner is asked, -1 for never (an owner may
    // still answer with it).
    int x11Order;
    // Preference among a Wayland offer's types, lower first; -1 for never read.
    int waylandRank;
    // Offered for our own text.
    bool offered;
};

std::span<const TextTarget> textTargets();

// The table's entry by its exact name (an X11 atom's).
const TextTarget* textTargetNamed(std::string_view name);
// The entry a Wayland MIME type stands for, spelt as programs do:
// "text/plain;charset=utf-8" in any case, with spaces or quotes, "utf8".
const TextTarget* textTargetOfMimeType(std::string_view mimeType);

// Our UTF-8 text in the target's encoding (Latin-1 for STRING, characters
// beyond it as '?').
std::string servedBytes(const TextTarget& target, const std::string& utf8Text);

// A password manager offers this target, with the value "secret", beside a password.
inline constexpr std::string_view kSecretHintTarget = "x-kde-passwordManagerHint";
inline constexpr std::string_view kSecretHintValue = "secret";

// The text an owner gave: its bytes (at most kWholeTextBytes + 1 of them
// kept) and how many it sent in all. nullopt when they are no text we can
// read; cut set when the text was longer than kWholeTextBytes and only its
// start (kWholeTextBytes at most, no character cut in two) is kept.
std::optional<std::string> receivedText(cliptext::Encoding encoding, std::string bytes, std::size_t bytesSeen,
                                        bool& cut);

}  // namespace clipboard
