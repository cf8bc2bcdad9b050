// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes another program puts on the clipboard, under each type it may
// claim: no crash, the layer only ever gets valid UTF-8, and Latin-1 goes
// there and back unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/qt/clipboard/core/text.h"

namespace {

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using cliptext::Encoding;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool valid = cliptext::isValidUtf8(bytes);

    const std::optional<std::string> utf8 = cliptext::decode(Encoding::Utf8, bytes);
    Check(utf8 && cliptext::isValidUtf8(*utf8) && (!valid || *utf8 == bytes));

    const std::optional<std::string> latin1 = cliptext::decode(Encoding::Latin1, bytes);
    Check(latin1 && cliptext::isValidUtf8(*latin1) && cliptext::fitsLatin1(*latin1));
    Check(cliptext::latin1FromUtf8(*latin1) == bytes);

    const std::optional<std::string> either = cliptext::decode(Encoding::Utf8OrLatin1, bytes);
    Check(either && cliptext::isValidUtf8(*either));

    const std::optional<std::string> compound = cliptext::decode(Encoding::CompoundText, bytes);
    Check(compound.has_value() == (bytes.find('\x1b') == std::string_view::npos));
    Check(!compound || cliptext::isValidUtf8(*compound));

    Check(!cliptext::decode(Encoding::NotText, bytes));
    Check(cliptext::latin1FromUtf8(bytes).size() <= bytes.size());
    return 0;
}
