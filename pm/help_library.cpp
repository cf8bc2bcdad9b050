// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/help_library.h"

#include <charconv>
#include <sstream>

#include "pm/file_read.h"
#include "pm/warning.h"

namespace pm {

namespace {

// Turns the text of a help file into a HelpLibrary and finds that file on a list of folders.
// LoadHelpLibrary reads one candidate after another and hands each text to ParseHelpLibrary, which
// goes through it line by line and adds body lines to the last panel begun. A panel's text is
// therefore complete only once FinishBody has trimmed it, at the next header or at the end of the
// text.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool StartsWithWord(std::string_view line, std::string_view word) {
    // The character after the word must be a blank or the end of the line, so ".panels" is not
    // taken for ".panel".
    return line.substr(0, word.size()) == word &&
           (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t');
}

// ".panel <id> <title>"
std::optional<HelpPanel> PanelHeader(std::string_view rest) {
    rest = Trim(rest);
    ULONG id = 0;
    // Parsing stops at the first non-digit: "2050 Printing" gives id 2050 and leaves " Printing"
    // for the title. An empty rest is an error.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
    // The range is checked while the id is still a ULONG; after the cast to USHORT, 65537 would
    // pass as panel 1.
    if (error != std::errc{} || id == 0 || id > 0xFFFF) return std::nullopt;
    const std::string_view title = Trim(rest.substr(static_cast<std::size_t>(end - rest.data())));
    return HelpPanel{static_cast<USHORT>(id), std::string(title), {}};
}

// The body without the blank lines around it.
void FinishBody(HelpPanel& panel) {
    std::string& text = panel.text;
    const auto last = text.find_last_not_of("\n \t");
    // A body of nothing but blanks becomes empty here.
    text.erase(last == std::string::npos ? 0 : last + 1);
    const auto first = text.find_first_not_of('\n');
    // Only line breaks go at the front, so the first line keeps its indentation: "\n  Hi\n\n" ends
    // as "  Hi".
    text.erase(0, first == std::string::npos ? text.size() : first);
}

}  // namespace

const HelpPanel* HelpLibrary::find(USHORT id) const {
    // With duplicate ids the first panel wins. The pointer refers into panels and holds only while
    // that vector is unchanged.
    for (const HelpPanel& panel : panels)
        if (panel.id == id) return &panel;
    return nullptr;
}

std::optional<HelpLibrary> ParseHelpLibrary(std::string_view text) {
    HelpLibrary library;
    std::istringstream lines{std::string(text)};
    std::string raw;
    while (std::getline(lines, raw)) {
        // getline leaves the CR of a CRLF file at the end of the line.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string_view line = raw;
        if (StartsWithWord(line, ".panel")) {
            // The previous panel ends where the next begins; the last one has no successor and is
            // finished after the loop.
            if (!library.panels.empty()) FinishBody(library.panels.back());
            std::optional<HelpPanel> panel = PanelHeader(line.substr(6));
            // One bad header rejects the whole text, including panels already parsed.
            if (!panel) return std::nullopt;
            library.panels.push_back(std::move(*panel));
        } else if (!library.panels.empty()) {
            // Tested before ".title", so such a line inside a panel is body text.
            library.panels.back().text.append(line).push_back('\n');
        } else if (StartsWithWord(line, ".title")) {
            library.title = std::string(Trim(line.substr(6)));
        }
        // Anything else before the first panel is a comment or blank.
    }
    if (library.panels.empty()) return std::nullopt;
    FinishBody(library.panels.back());
    return library;
}

std::optional<HelpLibrary> LoadHelpLibrary(const std::string& name, const std::vector<std::string>& folders) {
    if (name.empty()) return std::nullopt;
    // A name with a folder in it is a path of its own and is not searched for.
    const bool isPath = name.find('/') != std::string::npos;
    // One empty folder makes the loop run once with the name unchanged.
    const std::vector<std::string> here{""};
    for (const std::string& folder : isPath ? here : folders) {
        const std::string path = folder.empty() ? name : folder + "/" + name;
        std::string text;
        const FileReadResult read = ReadWholeFile(path, text, kMaxHelpLibraryBytes);
        if (read == FileReadResult::TooLarge)
            Warn(path + " is larger than " + std::to_string(kMaxHelpLibraryBytes / 1024) +
                 " KiB, too large for a help library; not read");
        if (read != FileReadResult::Read) continue;
        // A file that does not parse does not end the search; the next folder is tried.
        if (std::optional<HelpLibrary> library = ParseHelpLibrary(text)) return library;
    }
    return std::nullopt;
}

}  // namespace pm
