// SPDX-License-Identifier: GPL-3.0-or-later
// DosOpen, DosWrite, DosSetFilePtr, DosSetFileSize, DosClose on Linux files
// and on the printer device "PRN".
//
// A file opened to be replaced is written as a new file in the same folder
// and takes the old name only when it is closed after every byte was written
// and flushed, so a failed save never destroys what it was replacing. Where a
// new file would not be the same file (other hard links, another owner,
// extended attributes or ACLs, a folder we may not write), the old file is
// written in place instead, a copy of its old bytes kept until the new ones
// are flushed and put back if they fail. A name that is a symbolic link
// replaces (or, dangling, creates) the file it points to and keeps the link.
// A name the program searched before (to ask the user) must still stand for
// what the search found, or the replace fails.
// Deny-write sharing is an exclusive advisory lock, taken without waiting.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "pm/control_program.h"
#include "pm/handles.h"
#include "pm/host.h"

using namespace pm;

namespace {

namespace fs = std::filesystem;

class OpenFile {
public:
    virtual ~OpenFile() = default;
    virtual APIRET write(std::string_view bytes, ULONG* written) = 0;
    virtual APIRET seek(LONG distance, ULONG method, ULONG* position) = 0;
    virtual APIRET setSize(ULONG size) = 0;
    virtual APIRET close() = 0;
};

APIRET ErrorOf(int error) {
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EWOULDBLOCK: return ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_OPEN_FAILED;
    }
}

// Writes all of bytes or fails: a write that stops short is an error.
APIRET WriteAll(int fd, std::string_view bytes, ULONG* written) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (written) *written = static_cast<ULONG>(done);
            return n < 0 ? ErrorOf(errno) : ERROR_WRITE_FAULT;
        }
        done += static_cast<std::size_t>(n);
    }
    if (written) *written = static_cast<ULONG>(done);
    return NO_ERROR;
}

// Copies all of from's bytes over to's (both from their start); false on any failure.
bool CopyBytes(int from, int to) {
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::pwrite(to, buffer + done, static_cast<std::size_t>(n - done), at + done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
        at += n;
    }
}

// How the bytes written take the old file's place at the close.
struct Replacing {
    // By rename: the new file's name and the name it takes.
    std::string temporary;
    std::string target;
    // In place: the copy of the old bytes, removed once the new ones are flushed.
    std::string backup;
    int backupFd = -1;
    // The old file, held for its lock.
    int lockFd = -1;
};

class DiskFile final : public OpenFile {
public:
    explicit DiskFile(int fd, Replacing replacing = {}) : fd_(fd), replacing_(std::move(replacing)) {}
    ~DiskFile() override { close(); }

    APIRET write(std::string_view bytes, ULONG* written) override {
        const APIRET rc = WriteAll(fd_, bytes, written);
        if (rc != NO_ERROR) failed_ = true;
        return rc;
    }

    APIRET seek(LONG distance, ULONG method, ULONG* position) override {
        const int whence = method == FILE_BEGIN     ? SEEK_SET
                           : method == FILE_CURRENT ? SEEK_CUR
                           : method == FILE_END     ? SEEK_END
                                                    : -1;
        if (whence < 0) return ERROR_INVALID_PARAMETER;
        const off_t at = ::lseek(fd_, distance, whence);
        if (at < 0) return ERROR_INVALID_PARAMETER;
        // A position the answer cannot hold is not reported cut short: a
        // caller may cut the file back to it.
        if (at > static_cast<off_t>(0xFFFFFFFFu)) return ERROR_SEEK;
        if (position) *position = static_cast<ULONG>(at);
        return NO_ERROR;
    }

    APIRET setSize(ULONG size) override {
        return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 ? NO_ERROR : ErrorOf(errno);
    }

    APIRET close() override {
        if (fd_ < 0) return ERROR_INVALID_HANDLE;
        Replacing& r = replacing_;
        const bool byRename = !r.temporary.empty();
        const bool inPlace = r.backupFd >= 0;
        APIRET rc = failed_ ? ERROR_WRITE_FAULT : NO_ERROR;
        if ((byRename || inPlace) && rc == NO_ERROR && ::fsync(fd_) != 0) rc = ErrorOf(errno);
        if (inPlace) {
            // The old bytes go back; their copy stays if even that fails.
            const bool restored =
                rc == NO_ERROR || (::ftruncate(fd_, 0) == 0 && CopyBytes(r.backupFd, fd_) && ::fsync(fd_) == 0);
            if (restored) ::unlink(r.backup.c_str());
            ::close(r.backupFd);
        }
        if (::close(fd_) != 0 && rc == NO_ERROR) rc = ErrorOf(errno);
        fd_ = -1;
        if (byRename) {
            if (rc == NO_ERROR && ::rename(r.temporary.c_str(), r.target.c_str()) != 0) rc = ErrorOf(errno);
            if (rc != NO_ERROR) ::unlink(r.temporary.c_str());
        }
        if (r.lockFd >= 0) ::close(r.lockFd);
        r = Replacing{};
        return rc;
    }

private:
    int fd_;
    Replacing replacing_;
    bool failed_ = false;
};

class PrinterFile final : public OpenFile {
public:
    explicit PrinterFile(std::unique_ptr<PrintJob> job) : job_(std::move(job)) {}

    APIRET write(std::string_view bytes, ULONG* written) override {
        const bool taken = job_ && job_->write(bytes);
        if (written) *written = taken ? static_cast<ULONG>(bytes.size()) : 0;
        if (!taken) failed_ = true;
        return taken ? NO_ERROR : ERROR_WRITE_FAULT;
    }
    APIRET seek(LONG, ULONG, ULONG*) override { return ERROR_INVALID_PARAMETER; }
    APIRET setSize(ULONG) override { return ERROR_INVALID_PARAMETER; }
    APIRET close() override {
        if (!job_) return ERROR_INVALID_HANDLE;
        const bool finished = job_->finish();
        job_.reset();
        return finished && !failed_ ? NO_ERROR : ERROR_WRITE_FAULT;
    }

private:
    std::unique_ptr<PrintJob> job_;
    bool failed_ = false;
};

HandleTable<OpenFile>& Files() {
    static HandleTable<OpenFile> table{HandleKind::File};
    return table;
}

bool IsPrinterName(std::string_view name) {
    if (name.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i)
        if ((name[i] & ~0x20) != "PRN"[i]) return false;
    return true;
}

bool DeniesWriters(ULONG mode) {
    const ULONG share = mode & 0x0070;
    return share == OPEN_SHARE_DENYWRITE || share == OPEN_SHARE_DENYREADWRITE;
}

// Opened without waiting (a FIFO must not hang the window), then blocking again.
int OpenExisting(const std::string& name, int flags, APIRET* rc) {
    const int fd = ::open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *rc = ErrorOf(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *rc = ERROR_ACCESS_DENIED;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool LockForWriting(int fd, APIRET* rc) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    *rc = ErrorOf(errno);
    return false;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The new file stands in for the old one: the old owner and group where we
// may give them, else at least the group (a save by another member of a shared
// folder's group).
void GiveOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// Whether the new file would be the old one to everyone else: the same owner
// and group, no other name holding the old bytes, no extended attributes
// (ACLs among them) that a new file would not have.
bool NewFileIsTheSame(int oldFd, const struct stat& old, int newFd) {
    struct stat now {};
    return old.st_nlink <= 1 && ::flistxattr(oldFd, nullptr, 0) <= 0 && ::fstat(newFd, &now) == 0 &&
           now.st_uid == old.st_uid && now.st_gid == old.st_gid;
}

// The file a name stands for: symbolic links are followed to their target,
// also to one that does not exist yet.
std::string ResolvedTarget(const std::string& name) {
    std::error_code error;
    fs::path path(name);
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hops) {
        const fs::path next = fs::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path.string();
}

// A new file of ours beside the target ("." name ".XXXXXX"), or in folder.
int NewFileBeside(const fs::path& target, const fs::path& folder, std::string* name) {
    // Appended one by one: GCC 12 warns (-Wrestrict) of a false overlap in "." + name.
    std::string hiddenName = ".";
    hiddenName += target.filename().string();
    hiddenName += ".XXXXXX";
    *name = (folder / hiddenName).string();
    return ::mkostemp(name->data(), O_CLOEXEC);
}

// The user's cache folder for Parvane, made when missing; empty when none.
fs::path CacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    fs::path folder;
    if (cache && cache[0] == '/')
        folder = fs::path(cache) / "parvane";
    else if (home && home[0] == '/')
        folder = fs::path(home) / ".cache" / "parvane";
    else
        return {};
    std::error_code error;
    fs::create_directories(folder, error);
    ::chmod(folder.c_str(), 0700);
    return fs::is_directory(folder, error) ? folder : fs::path();
}

// Whether the file the program opens is the one its last search of the name
// found (and so the one the user was asked about): st is what the open holds,
// or null when the name names no file now.
bool StillTheSearchedFile(const std::string& name, const struct stat* st) {
    const std::optional<SearchNote> note = TakeSearchNote(name);
    return !note || *note == (st ? NoteOf(*st) : SearchNote{});
}

// The old file written over, after its bytes were copied aside (beside it,
// else in the cache folder). backupFd, when not -1, is a new file beside it
// already made.
APIRET OpenInPlace(int oldFd, const fs::path& target, const fs::path& folder, int backupFd, std::string backup,
                   std::unique_ptr<OpenFile>* file) {
    if (backupFd < 0) backupFd = NewFileBeside(target, folder, &backup);
    if (backupFd < 0) {
        const fs::path cache = CacheFolder();
        if (!cache.empty()) backupFd = NewFileBeside(target, cache, &backup);
    }
    if (backupFd < 0) return ERROR_ACCESS_DENIED;
    ::fchmod(backupFd, 0600);
    if (!CopyBytes(oldFd, backupFd) || ::fsync(backupFd) != 0 || ::ftruncate(oldFd, 0) != 0) {
        const APIRET rc = ErrorOf(errno);
        ::close(backupFd);
        ::unlink(backup.c_str());
        return rc == ERROR_OPEN_FAILED ? ERROR_WRITE_FAULT : rc;
    }
    Replacing replacing;
    replacing.backup = std::move(backup);
    replacing.backupFd = backupFd;
    *file = std::make_unique<DiskFile>(oldFd, std::move(replacing));
    return NO_ERROR;
}

// Replacing (or creating) through a new file beside the target, or in place.
APIRET OpenReplacing(const std::string& name, bool exists, std::unique_ptr<OpenFile>* file, ULONG mode) {
    const fs::path target(ResolvedTarget(name));
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!exists) {
        if (!StillTheSearchedFile(name, nullptr)) return ERROR_ACCESS_DENIED;
        std::string temporary;
        const int fd = NewFileBeside(target, folder, &temporary);
        if (fd < 0) return ErrorOf(errno);
        ::fchmod(fd, NewFileMode());
        *file = std::make_unique<DiskFile>(fd, Replacing{temporary, target.string(), {}, -1, -1});
        return NO_ERROR;
    }

    // A file that may not be written is not replaced either: its read-only
    // mark protects it, as it would against an open for writing.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return ErrorOf(errno);
    APIRET rc = NO_ERROR;
    const int oldFd = OpenExisting(target.string(), O_RDWR, &rc);
    if (oldFd < 0) return rc;
    struct stat old {};
    ::fstat(oldFd, &old);
    if (!StillTheSearchedFile(name, &old)) rc = ERROR_ACCESS_DENIED;
    if (rc == NO_ERROR && DeniesWriters(mode)) LockForWriting(oldFd, &rc);
    if (rc != NO_ERROR) {
        ::close(oldFd);
        return rc;
    }

    std::string temporary;
    const int fd = NewFileBeside(target, folder, &temporary);
    if (fd >= 0) {
        GiveOwner(fd, old);
        ::fchmod(fd, old.st_mode & 07777);
        if (NewFileIsTheSame(oldFd, old, fd)) {
            *file = std::make_unique<DiskFile>(fd, Replacing{temporary, target.string(), {}, -1, oldFd});
            return NO_ERROR;
        }
    }
    rc = OpenInPlace(oldFd, target, folder, fd, temporary, file);
    if (rc != NO_ERROR) ::close(oldFd);
    return rc;
}

}  // namespace

namespace pm {

std::size_t OpenFileCount() {
    return Files().handles().size();
}

}  // namespace pm

APIRET DosOpen(PCSZ pszFileName, HFILE* phf, ULONG* pulAction, ULONG, ULONG, ULONG fsOpenFlags, ULONG fsOpenMode,
               PVOID) {
    if (!pszFileName || !phf || !pulAction) return ERROR_INVALID_PARAMETER;
    *phf = NULLHANDLE;
    const std::string name = pszFileName;
    const ULONG ifExists = fsOpenFlags & 0x0F;
    const ULONG ifNew = fsOpenFlags & 0xF0;

    std::unique_ptr<OpenFile> file;
    if (IsPrinterName(name)) {
        if (ifExists != OPEN_ACTION_OPEN_IF_EXISTS || !HasHost()) return ERROR_OPEN_FAILED;
        std::unique_ptr<PrintJob> job = CurrentHost().openPrinter();
        if (!job) return ERROR_OPEN_FAILED;
        file = std::make_unique<PrinterFile>(std::move(job));
        *pulAction = FILE_EXISTED;
    } else {
        if (name.empty()) return ERROR_FILE_NOT_FOUND;
        std::error_code error;
        const fs::file_status status = fs::status(name, error);
        const bool exists = fs::exists(status);
        if (exists && !fs::is_regular_file(status)) return ERROR_ACCESS_DENIED;
        if (exists && ifExists == OPEN_ACTION_FAIL_IF_EXISTS) return ERROR_OPEN_FAILED;
        if (!exists && ifNew != OPEN_ACTION_CREATE_IF_NEW) return ERROR_OPEN_FAILED;

        APIRET rc = NO_ERROR;
        int fd = -1;
        if (ifExists == OPEN_ACTION_REPLACE_IF_EXISTS) {
            rc = OpenReplacing(name, exists, &file, fsOpenMode);
            if (rc != NO_ERROR) return rc;
            *pulAction = exists ? FILE_TRUNCATED : FILE_CREATED;
        }
        if (!file) {
            TakeSearchNote(name);  // only a replace relies on it
            const ULONG access = fsOpenMode & 0x0007;
            int flags = access == OPEN_ACCESS_READWRITE   ? O_RDWR
                        : access == OPEN_ACCESS_WRITEONLY ? O_WRONLY
                                                          : O_RDONLY;
            if (fsOpenMode & OPEN_FLAGS_APPEND) flags |= O_APPEND;
            fd = exists ? OpenExisting(name, flags, &rc)
                        : ::open(name.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) return exists ? rc : ErrorOf(errno);
            if (DeniesWriters(fsOpenMode) && !LockForWriting(fd, &rc)) {
                ::close(fd);
                return rc;
            }
            file = std::make_unique<DiskFile>(fd);
            *pulAction = exists ? FILE_EXISTED : FILE_CREATED;
        }
    }
    const HFILE hf = Files().add(std::move(file));
    if (hf == NULLHANDLE) return ERROR_OPEN_FAILED;
    *phf = hf;
    return NO_ERROR;
}

APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual) {
    OpenFile* file = Files().find(hFile);
    if (!file) return ERROR_INVALID_HANDLE;
    if (!pBuffer && cbWrite > 0) return ERROR_INVALID_PARAMETER;
    return file->write(std::string_view(static_cast<const char*>(pBuffer), cbWrite), pcbActual);
}

APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, ULONG* ibActual) {
    OpenFile* file = Files().find(hFile);
    return file ? file->seek(ib, method, ibActual) : ERROR_INVALID_HANDLE;
}

APIRET DosSetFileSize(HFILE hFile, ULONG cbSize) {
    OpenFile* file = Files().find(hFile);
    return file ? file->setSize(cbSize) : ERROR_INVALID_HANDLE;
}

APIRET DosClose(HFILE hFile) {
    std::unique_ptr<OpenFile> file = Files().remove(hFile);
    return file ? file->close() : ERROR_INVALID_HANDLE;
}
