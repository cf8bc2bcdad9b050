// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIME types of Wayland clipboard offers, by the text target table: which
// one of another program's types we read as text, what we offer ourselves,
// and the private type by which we know our own offers when the compositor
// shows them to us.

#include "host/qt/clipboard/core/text_targets.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace waylandmime {

// The text type to read among those offered, best first by the table's
// Wayland rank; nullopt when the offer holds no text.
std::optional<std::string> chosenTextType(const std::vector<std::string>& offered);

// How the bytes of that type are to be read (cliptext::decode).
cliptext::Encoding encodingOf(std::string_view mimeType);

// The types we offer for a text, preferred first.
std::vector<std::string> textTypesWeOffer();

// Our text as requested in mimeType; nullopt for a type we did not offer.
std::optional<std::string> servedAs(std::string_view mimeType, const std::string& utf8Text);

bool marksSecret(const std::vector<std::string>& offered);

// Every selection we set also offers ownerMarker(instance, serial): the
// compositor shows our own selection to us like any other, and this is how
// we know it, and which of our selections it is. instance tells this process
// from other instances of the program.
std::string ownerMarker(std::string_view instance, std::uint64_t serial);
// The serial of ours among the offered types, if any.
std::optional<std::uint64_t> ownerSerial(std::string_view instance, const std::vector<std::string>& offered);

}  // namespace waylandmime
