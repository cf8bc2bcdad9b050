// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes read as a help library: no crash, and a library that is read has
// a contents panel and finds each of its panels by id.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "pm/help_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<pm::HelpLibrary> library = pm::ParseHelpLibrary(text);
    if (!library) return 0;
    if (!library->contents()) __builtin_trap();
    for (const pm::HelpPanel& panel : library->panels) {
        const pm::HelpPanel* found = panel.id ? library->find(panel.id) : nullptr;
        if (!found || found->id != panel.id) __builtin_trap();
        if (!panel.text.empty() && (panel.text.front() == '\n' || panel.text.back() == '\n')) __builtin_trap();
    }
    return 0;
}
