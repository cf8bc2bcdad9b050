// SPDX-License-Identifier: GPL-3.0-or-later
// What the control-program services hold between calls: for tests that check
// that every path gives back what it took, and the searches the file service
// checks an open against.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pm {

std::size_t OpenFileCount();
std::size_t LiveMemoryBlocks();

// What the last search of a name found: a program asks whether a file exists,
// asks the user, then opens it; the open checks that the name still stands
// for what the user was asked about. The file is told by its device and inode
// and by when its inode last changed, as a new file may reuse the number.
struct SearchNote {
    bool found = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    bool operator==(const SearchNote&) const = default;
};
// The note a search of a file with that status makes.
SearchNote NoteOf(const struct stat& st);
// The note of the last search of exactly that name, taken: each open uses it once.
std::optional<SearchNote> TakeSearchNote(const std::string& name);

}  // namespace pm
