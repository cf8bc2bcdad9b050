// SPDX-License-Identifier: GPL-3.0-or-later
// The control program's small services: memory blocks, the current folder,
// file search, beeps and character case. Linux has no drives: a drive change
// does nothing, and names are host paths.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "pm/control_program.h"
#include "pm/host.h"

using namespace pm;

namespace {

std::set<void*>& Blocks() {
    static std::set<void*> blocks;
    return blocks;
}

// Search handles hold nothing here: a name is looked up literally, at once.
constexpr HDIR kSearchHandle = 1;

std::map<std::string, SearchNote>& SearchNotes() {
    static std::map<std::string, SearchNote> notes;
    return notes;
}

}  // namespace

namespace pm {

std::size_t LiveMemoryBlocks() {
    return Blocks().size();
}

SearchNote NoteOf(const struct stat& st) {
    return SearchNote{true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::int64_t>(st.st_ctim.tv_sec), static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
}

std::optional<SearchNote> TakeSearchNote(const std::string& name) {
    const auto it = SearchNotes().find(name);
    if (it == SearchNotes().end()) return std::nullopt;
    const SearchNote note = it->second;
    SearchNotes().erase(it);
    return note;
}

}  // namespace pm

APIRET DosAllocMem(PVOID* ppb, ULONG cb, ULONG) {
    if (!ppb || cb == 0) return ERROR_INVALID_PARAMETER;
    *ppb = std::calloc(cb, 1);
    if (!*ppb) return ERROR_NOT_ENOUGH_MEMORY;
    Blocks().insert(*ppb);
    return NO_ERROR;
}

APIRET DosFreeMem(PVOID pb) {
    if (Blocks().erase(pb) == 0) return ERROR_INVALID_PARAMETER;
    std::free(pb);
    return NO_ERROR;
}

APIRET DosSetDefaultDisk(ULONG) {
    return NO_ERROR;
}

APIRET DosSetCurrentDir(PCSZ pszDir) {
    if (!pszDir || !*pszDir) return ERROR_PATH_NOT_FOUND;
    return ::chdir(pszDir) == 0 ? NO_ERROR : ERROR_PATH_NOT_FOUND;
}

// FILE_NORMAL finds regular files, also through a symbolic link, never
// folders; the name is taken literally ('*' and '?' are ordinary characters).
APIRET DosFindFirst(PCSZ pszFileSpec, HDIR* phdir, ULONG, PVOID pfindbuf, ULONG cbBuf, ULONG* pcFileNames,
                    ULONG ulInfoLevel) {
    if (!pszFileSpec || !phdir || !pfindbuf || !pcFileNames || *pcFileNames == 0 || ulInfoLevel != FIL_STANDARD ||
        cbBuf < sizeof(FILEFINDBUF3))
        return ERROR_INVALID_PARAMETER;
    *pcFileNames = 0;
    struct stat st {};
    const bool isFile = *pszFileSpec && ::stat(pszFileSpec, &st) == 0 && S_ISREG(st.st_mode);
    SearchNotes()[pszFileSpec] = isFile ? NoteOf(st) : SearchNote{};
    if (!isFile) return ERROR_NO_MORE_FILES;

    FILEFINDBUF3 found{};
    found.cbFile = static_cast<ULONG>(st.st_size);
    found.cbFileAlloc = static_cast<ULONG>(st.st_blocks * 512);
    found.attrFile = FILE_NORMAL;
    const char* slash = std::strrchr(pszFileSpec, '/');
    const std::string name = slash ? slash + 1 : pszFileSpec;
    found.cchName = static_cast<UCHAR>(std::min<std::size_t>(name.size(), sizeof found.achName - 1));
    std::memcpy(found.achName, name.data(), found.cchName);
    std::memcpy(pfindbuf, &found, sizeof found);
    *pcFileNames = 1;
    if (*phdir == HDIR_CREATE) *phdir = kSearchHandle;
    return NO_ERROR;
}

APIRET DosFindClose(HDIR hDir) {
    return hDir == kSearchHandle ? NO_ERROR : ERROR_INVALID_HANDLE;
}

APIRET DosBeep(ULONG freq, ULONG dur) {
    if (!HasHost()) return ERROR_INVALID_PARAMETER;
    CurrentHost().beep(freq, dur);
    return NO_ERROR;
}

ULONG WinUpperChar(HAB, ULONG, ULONG, ULONG c) {
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}
