// DosOpen, DosWrite, DosSetFilePtr, DosSetFileSize, DosClose on Linux files
// and on the printer device "PRN".
//
// A file opened to be replaced is written as a new file in the same folder
// and takes the old name only when it is closed after every byte was written
// and flushed, so a failed save never destroys what it was replacing. A name
// that is a symbolic link replaces the file it points to and keeps the link;
// the replacement keeps the old file's mode and, where allowed, its owner.
// Deny-write sharing is an exclusive advisory lock, taken without waiting.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

class DiskFile final : public OpenFile {
public:
    // replacing: the new file's name and the name it takes at the close.
    DiskFile(int fd, std::string temporary = {}, std::string target = {}, int lockFd = -1)
        : fd_(fd), lockFd_(lockFd), temporary_(std::move(temporary)), target_(std::move(target)) {}
    ~DiskFile() override { close(); }

    APIRET write(std::string_view bytes, ULONG* written) override {
        const APIRET rc = WriteAll(fd_, bytes, written);
        if (rc != NO_ERROR) failed_ = true;
        return rc;
    }

    APIRET seek(LONG distance, ULONG method, ULONG* position) override {
        const int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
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
        APIRET rc = failed_ ? ERROR_WRITE_FAULT : NO_ERROR;
        if (!temporary_.empty() && rc == NO_ERROR && ::fsync(fd_) != 0) rc = ErrorOf(errno);
        if (::close(fd_) != 0 && rc == NO_ERROR) rc = ErrorOf(errno);
        fd_ = -1;
        if (!temporary_.empty()) {
            if (rc == NO_ERROR && ::rename(temporary_.c_str(), target_.c_str()) != 0) rc = ErrorOf(errno);
            if (rc != NO_ERROR) ::unlink(temporary_.c_str());
        }
        if (lockFd_ >= 0) ::close(lockFd_);
        lockFd_ = -1;
        return rc;
    }

private:
    int fd_;
    int lockFd_;
    std::string temporary_;
    std::string target_;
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
// folder's group). False when the new file stays wholly ours.
bool GiveOwner(int fd, const struct stat& old) {
    return ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

// The file a name stands for: a symbolic link is followed to its target.
std::string ResolvedTarget(const std::string& name) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(name, error))) return name;
    const fs::path target = fs::weakly_canonical(fs::path(name), error);
    return error ? name : target.string();
}

// Replacing (or creating) through a new file beside the target.
APIRET OpenReplacing(const std::string& name, bool exists, int* fd, std::unique_ptr<OpenFile>* file, ULONG mode) {
    const std::string target = ResolvedTarget(name);
    APIRET rc = NO_ERROR;
    int lockFd = -1;
    mode_t fileMode = NewFileMode();
    struct stat old {};
    if (exists) {
        // A file that may not be written is not replaced either: its read-only
        // mark protects it, as it would against an open for writing.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return ErrorOf(errno);
        lockFd = OpenExisting(target, O_RDONLY, &rc);
        if (lockFd < 0) return rc;
        ::fstat(lockFd, &old);
        fileMode = old.st_mode & 07777;
        if (DeniesWriters(mode) && !LockForWriting(lockFd, &rc)) {
            ::close(lockFd);
            return rc;
        }
    }
    const fs::path targetPath(target);
    const fs::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
    // Appended one by one: GCC 12 warns (-Wrestrict) of a false overlap in "." + name.
    std::string hiddenName = ".";
    hiddenName += targetPath.filename().string();
    hiddenName += ".XXXXXX";
    std::string pattern = (folder / hiddenName).string();
    *fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (*fd < 0) {
        rc = ErrorOf(errno);
        if (lockFd >= 0) ::close(lockFd);
        return rc;
    }
    if (exists) GiveOwner(*fd, old);
    ::fchmod(*fd, fileMode);
    *file = std::make_unique<DiskFile>(*fd, pattern, target, lockFd);
    return NO_ERROR;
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
            rc = OpenReplacing(name, exists, &fd, &file, fsOpenMode);
            if (rc != NO_ERROR) return rc;
            *pulAction = exists ? FILE_TRUNCATED : FILE_CREATED;
        }
        if (!file) {
            const ULONG access = fsOpenMode & 0x0007;
            const int flags = access == OPEN_ACCESS_READWRITE ? O_RDWR : access == OPEN_ACCESS_WRITEONLY ? O_WRONLY : O_RDONLY;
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
