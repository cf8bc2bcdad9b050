// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace pm {

namespace {

// Creates and replaces files, flushing their data to the disk before reporting success.
// CreateFileIfMissing writes under the final name and removes the file on failure, while
// ReplaceFile fills a sibling from CreateSiblingFile and renames it over the target. Both go
// through WriteAll, fsync and close, end with SyncFolder, and restore errno after the clean-up
// unlink.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the text, say 4 of 10 bytes; the next turn goes on with
        // the other 6.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Makes a rename in the folder durable; the file is whole either way, so a
// failure here is not a failure of the write.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A new, empty file beside the target (".NAME.new.PID.N"), or -1.
int CreateSiblingFile(const std::string& path, std::string& created) {
    const std::size_t slash = path.rfind('/');
    // For "/a/b.ini" the slash is at 2, so folder is "/a/" and name is "b.ini". Staying in the
    // target's folder keeps both files on one file system, which rename needs.
    const std::string folder = path.substr(0, slash == std::string::npos ? 0 : slash + 1);
    const std::string name = path.substr(folder.size());
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = folder + "." + name + ".new." + std::to_string(::getpid()) + "." + std::to_string(attempt);
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another number; any other error goes straight to the caller.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool CreateFileIfMissing(const std::string& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return errno == EEXIST && IsRegularFile(path);
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released after a failed write
    // too.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        const int error = errno;  // the caller says why
        ::unlink(path.c_str());
        errno = error;
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

bool ReplaceFile(const std::string& path, std::string_view text) {
    std::string created;
    const int fd = CreateSiblingFile(path, created);
    if (fd < 0) return false;
    struct stat target {};
    // Without this the new file would keep 0666 less the umask, which is what it gets when there
    // is no target yet.
    if (::stat(path.c_str(), &target) == 0) ::fchmod(fd, target.st_mode & 07777);
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // Renaming only after the flush keeps the target's name from pointing to data that is not on
    // the disk yet.
    ok = ok && ::rename(created.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int error = errno;  // the caller says why
        ::unlink(created.c_str());
        errno = error;
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::string CanonicalPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, so it has to go back through
    // free.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace pm
