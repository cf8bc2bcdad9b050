// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pm {

FileReadResult ReadWholeFile(const std::string& path, std::string& contents, std::size_t maxBytes) {
    contents.clear();
    // Non-blocking, so that a pipe of that name cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // Only ENOENT counts as Missing; a file that exists but may not be opened is Failed.
    if (fd < 0) return errno == ENOENT ? FileReadResult::Missing : FileReadResult::Failed;
    struct stat st {};
    FileReadResult result =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? FileReadResult::Read : FileReadResult::Failed;
    // Spares reading a file already known to be too large; the loop still checks, as the size can
    // change.
    if (result == FileReadResult::Read && static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        result = FileReadResult::TooLarge;
    char buffer[16384];
    while (result == FileReadResult::Read) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            // After EINTR the result is still Read, so the loop tries again; another error ends
            // it.
            if (errno != EINTR) result = FileReadResult::Failed;
            continue;
        }
        // The file may grow while it is read.
        if (static_cast<std::size_t>(got) > maxBytes - contents.size()) {
            // With maxBytes 10 and 8 bytes held, a read of 3 exceeds the 2 left. Since contents
            // never passes maxBytes, that subtraction cannot wrap.
            result = FileReadResult::TooLarge;
            continue;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // Drops the part read before a later failure.
    if (result != FileReadResult::Read) contents.clear();
    return result;
}

}  // namespace pm
