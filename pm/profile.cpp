// SPDX-License-Identifier: GPL-3.0-or-later
// Profiles: small settings files of applications and keys, each key holding a
// value of any bytes.
//
// File format. A UTF-8 text file of lines ending in LF (a CR before the LF is
// ignored):
//
//     # Parvane profile: [application] lines, each followed by its KEY=hex:BYTES lines.
//
//     [PRVN]
//     WINPOS=hex:C800000096000000000300000002000000000000...
//
// - "[NAME]" starts an application; "NAME=hex:DIGITS" is a key of the
//   application above it, its value the bytes that the pairs of hex digits
//   spell (upper or lower case; none for an empty value). So any value
//   round-trips byte for byte.
// - In names, a byte that would change how the line reads (space and control
//   bytes, DEL, % = [ ] # ;) is written as %XX; other bytes, UTF-8 included,
//   stand as they are. Names are case-sensitive.
// - Lines starting with # or ; are comments; blank lines and blanks around
//   names and values do not matter.
//
// Reading is lenient: a line that cannot be read (not one of the forms above,
// odd or non-hex digits, a bad escape, a key before any application, every key
// under an unreadable [heading]) is skipped, and every other key is kept, so
// garbage, binary junk or a file cut off in mid-line never stop the rest from
// being read. When a key appears twice the later value counts. A write puts
// back every key, in file order; comments go then.
//
// Only a profile is ever written: a file holding a line that cannot be read is
// some other file (a name that links to the user's notes, say) or one damaged
// by hand, and replacing it would lose those lines. Nor is a read-only file
// written. Either write returns FALSE and leaves the file alone, and the first
// such write of a handle says so on stderr, as nobody else reports it; so does
// the first write that fails, and an open that cannot create or read the file
// (once for each name).
//
// A file larger than a profile could ever be (kMaxProfileBytes) is not read:
// the open gives no handle and says so, and nothing is written over it. Nor
// does a write make the file that large, since it could not be read again.
//
// A handle holds only the file's absolute path, fixed at open with symbolic
// links resolved (so a later change of the current directory does not move
// the profile, and a write replaces the linked file, not the link), and every call
// reads the file afresh: a profile is a few lines, a query costs one small
// read, and keys written by anyone else between two calls are kept by the next
// write instead of being overwritten with an old copy.
//
// Writing never damages the file: the new contents go to a new file in the
// same folder, which is flushed to the disk and then renamed over the old one
// (keeping its permission bits). A crash or a full disk leaves the old file
// whole (a crash may leave the new file behind as ".NAME.new.PID.N"); a failed
// write returns FALSE with the old file untouched and the new one removed. A
// file that exists but cannot be read is never replaced.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "pm/file_read.h"
#include "pm/pm.h"
#include "pm/profile_file.h"
#include "pm/profile_format.h"
#include "pm/warning.h"

namespace {

struct OpenProfile {
    std::string path;
    bool refusalReported = false;  // a write was refused and the user told so
};

// Open profiles by handle. Handles count up from 1 and are never reused, so a
// closed handle stays dead; the values stay below the tagged handles of the
// layer's other objects.
struct ProfileTable {
    std::map<HINI, OpenProfile> profiles;
    HINI next = 1;
};

ProfileTable& Profiles() {
    static ProfileTable table;
    return table;
}

OpenProfile* Find(HINI hini) {
    const auto it = Profiles().profiles.find(hini);
    return it == Profiles().profiles.end() ? nullptr : &it->second;
}

enum class Loaded {
    Profile,
    NotAProfile,  // read leniently, never to be replaced
    Unreadable,   // there, but cannot be read
    TooLarge,     // grown past any profile's size since the open; not read
};

std::string TooLargeReason() {
    return "is larger than " + std::to_string(pm::kMaxProfileBytes / 1024) + " KiB, too large for a profile; not read";
}

// The contents of the handle's file. A file removed since the open reads as
// an empty profile.
Loaded Load(const std::string& path, pm::ProfileContents& contents) {
    std::string text;
    switch (pm::ReadWholeFile(path, text, pm::kMaxProfileBytes)) {
    case pm::FileReadResult::Read: {
        pm::ParsedProfile parsed = pm::ParseProfile(text);
        contents = std::move(parsed.contents);
        return parsed.unreadableLines ? Loaded::NotAProfile : Loaded::Profile;
    }
    case pm::FileReadResult::Missing: contents = {}; return Loaded::Profile;
    case pm::FileReadResult::TooLarge: return Loaded::TooLarge;
    case pm::FileReadResult::Failed: return Loaded::Unreadable;
    }
    return Loaded::Unreadable;
}

// The stored value of app/key, or null when the handle, the names or the
// file give none.
const std::string* Lookup(HINI hini, PCSZ pszApp, PCSZ pszKey, pm::ProfileContents& contents) {
    const OpenProfile* profile = Find(hini);
    if (!profile || !pszApp || !pszKey) return nullptr;
    const Loaded loaded = Load(profile->path, contents);
    if (loaded == Loaded::Unreadable || loaded == Loaded::TooLarge) return nullptr;
    return contents.find(pszApp, pszKey);
}

void ReportRefusal(OpenProfile& profile, const std::string& why) {
    if (profile.refusalReported) return;
    profile.refusalReported = true;
    pm::Warn(profile.path + " " + why + "; settings cannot be saved there");
}

// An open that gives no handle, said once for each name: no write will say it.
void ReportUnusable(const std::string& name, const std::string& why) {
    static std::set<std::string> reported;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    const std::string path = error ? name : absolute.string();  // a current folder since removed has no name
    if (!reported.insert(path).second) return;
    pm::Warn(path + " " + why + "; settings cannot be saved there");
}

std::string Reason(int error) {
    return std::string("(") + std::strerror(error) + ")";
}

}  // namespace

// The anchor block is not needed: a profile belongs to no window. A missing
// file is created empty; a folder, a file that cannot be read, or a place
// where no file can be created gives NULLHANDLE.
HINI PrfOpenProfile(HAB, PCSZ pszFileName) {
    if (!pszFileName || !*pszFileName) return NULLHANDLE;
    const std::string name(pszFileName);
    std::string text;
    pm::FileReadResult read = pm::ReadWholeFile(name, text, pm::kMaxProfileBytes);
    if (read == pm::FileReadResult::TooLarge) {
        ReportUnusable(name, TooLargeReason());
        return NULLHANDLE;
    }
    if (read == pm::FileReadResult::Missing) {
        if (!pm::CreateFileIfMissing(name, pm::FormatProfile({}))) {
            ReportUnusable(name, "cannot be created " + Reason(errno));
            return NULLHANDLE;
        }
        read = pm::ReadWholeFile(name, text, pm::kMaxProfileBytes);
    }
    if (read != pm::FileReadResult::Read) {
        ReportUnusable(name, "cannot be read");
        return NULLHANDLE;
    }
    std::string path = pm::CanonicalPath(name);
    if (path.empty()) return NULLHANDLE;

    ProfileTable& table = Profiles();
    const HINI hini = table.next++;
    table.profiles.emplace(hini, OpenProfile{std::move(path)});
    return hini;
}

BOOL PrfCloseProfile(HINI hini) {
    return Profiles().profiles.erase(hini) ? TRUE : FALSE;
}

// A missing key (or app, or handle) reports size 0 and FALSE.
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, ULONG* pulReqLen) {
    if (!pulReqLen) return FALSE;
    *pulReqLen = 0;
    pm::ProfileContents contents;
    const std::string* value = Lookup(hini, pszApp, pszKey, contents);
    if (!value) return FALSE;
    *pulReqLen = static_cast<ULONG>(value->size());
    return TRUE;
}

// Copies at most *pulBufferLength bytes and reports the number copied. TRUE
// only when the whole value fitted; a smaller buffer gets the value's first
// bytes and FALSE.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, ULONG* pulBufferLength) {
    if (!pulBufferLength) return FALSE;
    const ULONG room = *pulBufferLength;
    *pulBufferLength = 0;
    if (!pBuffer && room > 0) return FALSE;
    pm::ProfileContents contents;
    const std::string* value = Lookup(hini, pszApp, pszKey, contents);
    if (!value) return FALSE;
    const std::size_t copied = std::min<std::size_t>(room, value->size());
    if (copied > 0) std::memcpy(pBuffer, value->data(), copied);
    *pulBufferLength = static_cast<ULONG>(copied);
    return copied == value->size() ? TRUE : FALSE;
}

// Stores cchDataLen bytes under app/key, keeping every other key. A null
// pointer with size 0 deletes the key; a null key with a null pointer deletes
// the whole application. A null handle (or a closed one) does nothing and
// gives FALSE, as does any write that did not reach the disk or was refused.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen) {
    OpenProfile* profile = Find(hini);
    if (!profile || !pszApp) return FALSE;
    if (!pData && cchDataLen > 0) return FALSE;
    if (!pszKey && pData) return FALSE;

    if (pm::IsReadOnlyFile(profile->path)) {
        ReportRefusal(*profile, "is read-only");
        return FALSE;
    }
    pm::ProfileContents contents;
    switch (Load(profile->path, contents)) {
    case Loaded::Profile: break;
    case Loaded::NotAProfile: ReportRefusal(*profile, "holds lines that are not a profile's"); return FALSE;
    case Loaded::Unreadable: ReportRefusal(*profile, "cannot be read"); return FALSE;
    case Loaded::TooLarge: ReportRefusal(*profile, TooLargeReason()); return FALSE;
    }
    if (!pszKey)
        contents.eraseApp(pszApp);
    else if (!pData)
        contents.erase(pszApp, pszKey);
    else
        contents.set(pszApp, pszKey, std::string(static_cast<const char*>(pData), cchDataLen));
    const std::string text = pm::FormatProfile(contents);
    // A file past the limit would not be read again: every key in it lost.
    if (text.size() > pm::kMaxProfileBytes) {
        ReportRefusal(*profile, "would grow larger than " + std::to_string(pm::kMaxProfileBytes / 1024) + " KiB");
        return FALSE;
    }
    if (!pm::ReplaceFile(profile->path, text)) {
        ReportRefusal(*profile, "cannot be written " + Reason(errno));
        return FALSE;
    }
    return TRUE;
}
