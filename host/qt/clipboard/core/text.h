// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text encodings met on the clipboards. The layer speaks UTF-8; STRING is
// ISO Latin-1.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cliptext {

// Every byte is one Latin-1 character.
std::string utf8FromLatin1(std::string_view latin1);

// Characters beyond Latin-1 (and malformed bytes) become '?'.
std::string latin1FromUtf8(std::string_view utf8);

// Whether latin1FromUtf8 would keep every character.
bool fitsLatin1(std::string_view utf8);

bool isValidUtf8(std::string_view bytes);

// Malformed sequences become U+FFFD, so the layer only ever sees UTF-8.
std::string sanitizedUtf8(std::string_view bytes);

// The length of bytes without an unfinished UTF-8 sequence at its end (a
// text cut off in the middle of a character).
std::size_t completeUtf8Length(std::string_view bytes);

// The largest length up to max that ends on a character boundary of utf8.
std::size_t utf8CutPoint(std::string_view utf8, std::size_t max);

// How the bytes of a clipboard text are to be read, judged by its type.
enum class Encoding { Utf8, Latin1, Utf8OrLatin1, CompoundText, NotText };

// The reply's bytes as UTF-8, or nullopt when they are no text we can read
// (a compound text with escape sequences switches to other character sets).
std::optional<std::string> decode(Encoding encoding, std::string_view bytes);

}  // namespace cliptext
