// SPDX-License-Identifier: GPL-3.0-or-later
// Help libraries: UTF-8 text files of numbered panels.
//
//   # comment (only before the first panel)
//   .title Library title
//   .panel 2050 Panel title
//   Body lines up to the next .panel, in Markdown (headings, lists, paragraphs).
//
// The first panel is the contents panel.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pm/host.h"

namespace pm {

struct HelpLibrary {
    std::string title;
    std::vector<HelpPanel> panels;

    const HelpPanel* find(USHORT id) const;
    const HelpPanel* contents() const { return panels.empty() ? nullptr : &panels.front(); }
};

// A library is a few dozen kB; a file far beyond that is no library of ours,
// and its text would only choke the help viewer.
constexpr std::size_t kMaxHelpLibraryBytes = 512 * 1024;

// Null when the text is not a library: no panel, or a panel line without a valid id.
std::optional<HelpLibrary> ParseHelpLibrary(std::string_view text);
// The first folder holding a readable library of that name wins; a name
// with a folder in it is opened as it is. A file over kMaxHelpLibraryBytes is
// passed over, and said so on stderr.
std::optional<HelpLibrary> LoadHelpLibrary(const std::string& name, const std::vector<std::string>& folders);

}  // namespace pm
