// DrgQueryDragDir: the program's own folder for the files it drags out,
// "<program>-drag" in $XDG_RUNTIME_DIR, or in the cache folder where that is
// not set. Nobody else can write there, so a drag never replaces a file of
// the user's, and a target still receives the file under the name given.
// The folder is made with mode 700; one that is there already is used only
// when it is a real folder (no link) of this user's, and is narrowed to 700.
#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "pm/pm.h"

namespace {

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

}  // namespace

APIRET DrgQueryDragDir(PSZ pszPathName, PULONG pcbBuf) {
    if (!pszPathName || !pcbBuf) return ERROR_INVALID_PARAMETER;
    const std::optional<std::string> folder = DragFolder();
    if (!folder) return ERROR_ACCESS_DENIED;
    const ULONG needed = static_cast<ULONG>(folder->size() + 1);
    if (*pcbBuf < needed) {
        *pcbBuf = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memcpy(pszPathName, folder->c_str(), needed);
    *pcbBuf = needed;
    return NO_ERROR;
}
