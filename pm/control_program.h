// What the control-program services hold between calls, for tests that check
// that every path gives back what it took.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pm {

std::size_t OpenFileCount();
std::size_t LiveMemoryBlocks();

// What the last search of a name found: a program asks whether a file exists,
// asks the user, then opens it; the open checks that the name still stands
// for what the user was asked about. The file found is held open until then,
// so that no new file can take its inode number.
struct SearchNote {
    bool found = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};
// The note of the last search of exactly that name, taken: each open uses it once.
std::optional<SearchNote> TakeSearchNote(const std::string& name);

}  // namespace pm
