// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a small file whole, as the profile service and the help manager
// do. POSIX only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pm {

enum class FileReadResult {
    Read,      // the file was read whole
    Missing,   // nothing of that name
    Failed,    // something there that is not a readable regular file
    TooLarge,  // a regular file of more than the bytes asked for; nothing read
};

// Never blocks on a pipe or device of that name. On anything but Read the
// contents are empty.
FileReadResult ReadWholeFile(const std::string& path, std::string& contents, std::size_t maxBytes = SIZE_MAX);

}  // namespace pm
