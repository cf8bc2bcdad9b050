// SPDX-License-Identifier: GPL-3.0-or-later
// DrgQueryDragDir: a new folder for one drag's files, "<n>" in the program's
// own drag folder, "<program>-drag" in $XDG_RUNTIME_DIR (or in the cache
// folder where that is not set). Nobody else can write there, so a drag
// never replaces a file of the user's, and a target still receives the file
// under the name given. Each drag has a folder of its own, so a later drag
// never rewrites the file a target (or an editor that opened it) received.
// The folders are made with mode 700; a drag folder that is there already is
// used only when it is a real folder (no link) of this user's, and is
// narrowed to 700.
#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "pm/pm.h"

namespace {

// The latest drags' folders stay, and any folder younger than this: far
// longer than a host serves a drop, so no target that may still ask loses its
// file, and an editor that opened one of them keeps it over the next drags.
// Older ones go at the next drag, whichever process of this user made them,
// which keeps the cache folder (cleared by no logout) bounded over runs too.
constexpr std::size_t kKeptDrags = 8;
constexpr std::time_t kKeptSeconds = 10 * 60;

std::optional<std::string> AbsoluteVariable(const char* name) {
    // A relative value is ignored, as the base-directory rules say.
    if (const char* value = std::getenv(name); value && value[0] == '/') return value;
    return std::nullopt;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return "/";
}

std::string BaseFolder() {
    if (std::optional<std::string> runtime = AbsoluteVariable("XDG_RUNTIME_DIR")) return *runtime;
    if (std::optional<std::string> cache = AbsoluteVariable("XDG_CACHE_HOME")) return *cache;
    return HomeFolder() + "/.cache";
}

bool IsOwnPrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    return (info.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

std::optional<std::string> DragFolder() {
    std::string base = BaseFolder();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::error_code error;
    std::filesystem::create_directories(base, error);  // the cache folder may not be there yet
    const std::string folder = (base == "/" ? "" : base) + "/" + program_invocation_short_name + "-drag";
    if (!IsOwnPrivateFolder(folder)) return std::nullopt;
    return folder;
}

struct DragOfOne {
    std::uint64_t number;
    std::string path;
};

// The drags' folders in the drag folder: the real folders named by a number.
std::vector<DragOfOne> DragsIn(const std::string& folder) {
    std::vector<DragOfOne> drags;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::uint64_t number = 0;
        const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), number);
        if (failure != std::errc() || end != name.data() + name.size()) continue;
        if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
        drags.push_back({number, entry.path().string()});
    }
    std::sort(drags.begin(), drags.end(), [](const DragOfOne& a, const DragOfOne& b) { return a.number > b.number; });
    return drags;
}

// Numbers only grow, here and in the folder, so no drag's folder is made
// twice; mkdir fails on a folder that is there, so two processes sharing the
// drag folder never take the same one.
std::optional<std::string> MakeDragOfOne(const std::string& folder, const std::vector<DragOfOne>& drags) {
    static std::uint64_t lastMade = 0;
    std::uint64_t number = std::max(lastMade, drags.empty() ? 0 : drags.front().number);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = folder + "/" + std::to_string(++number);
        if (::mkdir(path.c_str(), 0700) == 0) {
            lastMade = number;
            return path;
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

void RemoveOldDrags(const std::vector<DragOfOne>& drags) {
    const std::time_t now = std::time(nullptr);
    // The folder just made is not among these: one fewer of them stays.
    for (std::size_t i = kKeptDrags - 1; i < drags.size(); ++i) {
        struct stat info {};
        if (::lstat(drags[i].path.c_str(), &info) != 0 || now - info.st_mtime < kKeptSeconds) continue;
        std::error_code error;
        std::filesystem::remove_all(drags[i].path, error);  // links inside are removed, never followed
    }
}

}  // namespace

APIRET DrgQueryDragDir(PSZ pszPathName, PULONG pcbBuf) {
    if (!pszPathName || !pcbBuf) return ERROR_INVALID_PARAMETER;
    const std::optional<std::string> folder = DragFolder();
    if (!folder) return ERROR_ACCESS_DENIED;
    const std::vector<DragOfOne> drags = DragsIn(*folder);
    const std::optional<std::string> made = MakeDragOfOne(*folder, drags);
    if (!made) return ERROR_ACCESS_DENIED;
    const ULONG needed = static_cast<ULONG>(made->size() + 1);
    if (*pcbBuf < needed) {
        ::rmdir(made->c_str());
        *pcbBuf = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    RemoveOldDrags(drags);
    std::memcpy(pszPathName, made->c_str(), needed);
    *pcbBuf = needed;
    return NO_ERROR;
}
