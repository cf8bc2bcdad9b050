// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes read as a profile file: no crash, and what a write would put back
// reads back as a whole profile with the same keys in the same order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pm/profile_format.h"

namespace {

bool SameKeys(const pm::ProfileContents& a, const pm::ProfileContents& b) {
    if (a.apps().size() != b.apps().size()) return false;
    for (std::size_t i = 0; i < a.apps().size(); ++i) {
        const pm::ProfileContents::App& left = a.apps()[i];
        const pm::ProfileContents::App& right = b.apps()[i];
        if (left.name != right.name || left.keys.size() != right.keys.size()) return false;
        for (std::size_t k = 0; k < left.keys.size(); ++k)
            if (left.keys[k].name != right.keys[k].name || left.keys[k].value != right.keys[k].value) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const pm::ParsedProfile parsed = pm::ParseProfile(text);
    const pm::ParsedProfile written = pm::ParseProfile(pm::FormatProfile(parsed.contents));
    if (written.unreadableLines || !SameKeys(parsed.contents, written.contents)) __builtin_trap();
    return 0;
}
