// SPDX-License-Identifier: GPL-3.0-or-later
// The file operations under the profile service besides reading
// (pm/file_read.h): creating an empty profile file, and replacing one so that
// it is never seen half written. POSIX only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pm {

// A profile holds a few settings records, a few kB at most; a file far beyond
// that is no profile, and reading it on every call would only stall the
// program. Such a file is neither read nor replaced.
constexpr std::size_t kMaxProfileBytes = 1024 * 1024;

// Creates the file with the given text unless something of that name exists;
// true when the file exists as a regular file afterwards, else errno says why.
bool CreateFileIfMissing(const std::string& path, std::string_view text);

// Writes the text to a new file in the same folder, flushes it to the disk
// and renames it over the target, keeping the target's permission bits. On
// any failure the target is left as it was, the new file removed and errno
// says why.
bool ReplaceFile(const std::string& path, std::string_view text);

// Whether an existing file is not ours to change: this process may not write
// it, or nobody may (a process that ignores permissions still respects a file
// made read-only). False when there is no such file.
bool IsReadOnlyFile(const std::string& path);

// The absolute path of an existing file, symbolic links resolved, so that it
// names the same file after the current directory changes. Empty when there
// is none.
std::string CanonicalPath(const std::string& path);

}  // namespace pm
