// Any bytes another program puts on the clipboard, under each type it may
// claim: no crash, the layer only ever gets valid UTF-8, and Latin-1 goes
// there and back unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/qt/x11/text.h"

namespace {

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using x11text::Encoding;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool valid = x11text::isValidUtf8(bytes);

    const std::optional<std::string> utf8 = x11text::decode(Encoding::Utf8, bytes);
    Check(utf8 && x11text::isValidUtf8(*utf8) && (!valid || *utf8 == bytes));

    const std::optional<std::string> latin1 = x11text::decode(Encoding::Latin1, bytes);
    Check(latin1 && x11text::isValidUtf8(*latin1) && x11text::fitsLatin1(*latin1));
    Check(x11text::latin1FromUtf8(*latin1) == bytes);

    const std::optional<std::string> either = x11text::decode(Encoding::Utf8OrLatin1, bytes);
    Check(either && x11text::isValidUtf8(*either));

    const std::optional<std::string> compound = x11text::decode(Encoding::CompoundText, bytes);
    Check(compound.has_value() == (bytes.find('\x1b') == std::string_view::npos));
    Check(!compound || x11text::isValidUtf8(*compound));

    Check(!x11text::decode(Encoding::NotText, bytes));
    Check(x11text::latin1FromUtf8(bytes).size() <= bytes.size());
    return 0;
}
