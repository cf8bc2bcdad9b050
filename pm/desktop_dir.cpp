// SPDX-License-Identifier: GPL-3.0-or-later
// DosQueryDesktopDir: the user's desktop folder, found the way xdg-user-dir
// finds it. user-dirs.dirs holds lines such as
//
//     XDG_DESKTOP_DIR="$HOME/Desktop"
//
// a value is "$HOME" followed by the rest of the path, or an absolute path;
// a backslash takes the next character literally, and the last line that
// names the desktop counts. Other values are not paths and are skipped.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "pm/pm.h"

namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return "/";
}

std::string ConfigFolder(const std::string& home) {
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') return config;
    return home + "/.config";
}

// The value of one line when it names the desktop folder.
std::optional<std::string> DesktopValue(const std::string& line, const std::string& home) {
    std::size_t at = line.find_first_not_of(" \t");
    static constexpr std::string_view kKey = "XDG_DESKTOP_DIR";
    if (at == std::string::npos || line.compare(at, kKey.size(), kKey) != 0) return std::nullopt;
    at = line.find_first_not_of(" \t", at + kKey.size());
    if (at == std::string::npos || line[at] != '=') return std::nullopt;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line[at] != '"') return std::nullopt;
    ++at;

    std::string path;
    if (line.compare(at, 5, "$HOME") == 0) {
        path = home;
        at += 5;
    } else if (at >= line.size() || line[at] != '/') {
        return std::nullopt;
    }
    for (; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\' && at + 1 < line.size()) ++at;
        path += line[at];
    }
    if (at >= line.size()) return std::nullopt;  // no closing quote
    return path;
}

std::string DesktopFolder() {
    const std::string home = HomeFolder();
    std::optional<std::string> desktop;
    std::ifstream dirs(ConfigFolder(home) + "/user-dirs.dirs");
    for (std::string line; std::getline(dirs, line);)
        if (std::optional<std::string> value = DesktopValue(line, home)) desktop = std::move(value);
    std::string folder = desktop ? *desktop : home + "/Desktop";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

APIRET DosQueryDesktopDir(PSZ pszPathName, PULONG pcbBuf) {
    if (!pszPathName || !pcbBuf) return ERROR_INVALID_PARAMETER;
    const std::string folder = DesktopFolder();
    const ULONG needed = static_cast<ULONG>(folder.size() + 1);
    if (*pcbBuf < needed) {
        *pcbBuf = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memcpy(pszPathName, folder.c_str(), needed);
    *pcbBuf = needed;
    return NO_ERROR;
}
