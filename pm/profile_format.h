// SPDX-License-Identifier: GPL-3.0-or-later
// The text form of a profile file: parsing it leniently and writing it back.
// The format itself is described at the top of pm/profile.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pm {

// A profile's applications and keys, in file order. Values are raw bytes.
class ProfileContents {
public:
    struct Key {
        std::string name;
        std::string value;
    };
    struct App {
        std::string name;
        std::vector<Key> keys;
    };

    // The value of app/key, or null when there is none.
    const std::string* find(std::string_view app, std::string_view key) const;
    // Replaces an existing value in place; a new key goes after its app's
    // last key, a new app after the last app.
    void set(std::string_view app, std::string_view key, std::string value);
    // An app left without keys goes with its last key.
    void erase(std::string_view app, std::string_view key);
    void eraseApp(std::string_view app);

    const std::vector<App>& apps() const { return apps_; }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using NameIndex = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;

    std::size_t appIndex(std::string_view name) const;  // apps_.size() when there is none
    void reindex();

    std::vector<App> apps_;
    // Positions in apps_ and in each app's keys, by name: a file of many
    // applications or keys is read in time linear in its size.
    NameIndex appIndex_;
    std::vector<NameIndex> keyIndex_;
};

struct ParsedProfile {
    ProfileContents contents;
    // Some line could not be read: the text is not a profile (or not only
    // one), and writing the contents back would lose those lines.
    bool unreadableLines = false;
};

// Every readable key of the text; lines that cannot be read are left out.
// Never fails, whatever the bytes.
ParsedProfile ParseProfile(std::string_view text);

// The file text for the contents; ParseProfile gives the same contents back.
std::string FormatProfile(const ProfileContents& contents);

}  // namespace pm
