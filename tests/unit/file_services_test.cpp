// SPDX-License-Identifier: GPL-3.0-or-later
// Files, the printer device, file search and memory blocks on Linux.
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "pm/control_program.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_env.h"
#include "tests/unit/layer_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the Dos* file, search, printer and memory calls and checks the outcome by other means:
// std::filesystem, plain POSIX calls or the simulated host. Each test gets an empty folder of its
// own, and most file tests go through Put, which opens, writes and closes in one go. After the
// steps that matter, many tests count the folder's entries and the open handles, so a leftover
// temporary file or an unclosed handle fails them. Some cases need root to hand files to another
// user and are skipped otherwise.
constexpr ULONG kReplace = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
constexpr ULONG kAppend = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS;
// Denying other writers is what makes an open fail with ERROR_SHARING_VIOLATION while someone else
// holds an exclusive flock on the file.
constexpr ULONG kWriteDenyWriters = OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_WRITEONLY;

class FileServicesTest : public LayerTest {
protected:
    FileServicesTest() {
        // The process id keeps test programs running at the same time apart, and the test's name
        // keeps the tests of one program apart.
        folder = fs::temp_directory_path() / ("parvane-files-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that ended abruptly may have had the same process id; its leftovers would
        // upset the entry counts.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~FileServicesTest() override { fs::remove_all(folder); }

    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // A file that cannot be opened reads as an empty string, so comparing with "" would not prove
    // that the file exists.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Truncates an existing file and follows a symbolic link, so a test that wants a new file
    // under an old name has to remove the name first.
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Opens, writes bytes in one call and closes; the first failing step's code.
    static APIRET Put(const std::string& path, ULONG flags, const std::string& bytes, ULONG* action = nullptr) {
        HFILE hf = NULLHANDLE;
        ULONG act = 0;
        APIRET rc = DosOpen(path.c_str(), &hf, &act, 0, FILE_NORMAL, flags, kWriteDenyWriters, nullptr);
        // Handed out before the result is looked at, so the caller has a value for a failed open
        // too.
        if (action) *action = act;
        if (rc != NO_ERROR) return rc;
        // Only a file opened with its old contents needs the move to the end; a created or
        // truncated one starts at 0. The variable act is reused for the new position here, which
        // is why the action was copied out above.
        if (act == FILE_EXISTED) DosSetFilePtr(hf, 0, FILE_END, &act);
        ULONG written = 0;
        rc = DosWrite(hf, bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        // Closed even after a failed write, so the handle is not left open. The write's code takes
        // precedence, but a close that fails after a good write is still reported.
        const APIRET closed = DosClose(hf);
        return rc != NO_ERROR ? rc : closed;
    }
    // Counts direct entries only, with a link counting as one entry whatever it points to. The
    // default-constructed iterator is the end marker.
    std::size_t EntriesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path folder;
};

TEST_F(FileServicesTest, ReplacingWritesTheNewBytesAndKeepsPermissionsAndLinks) {
    const std::string file = Path("notes.txt");
    ULONG action = 0;
    ASSERT_EQ(Put(file, kReplace, "first", &action), NO_ERROR);
    EXPECT_EQ(action, FILE_CREATED);
    ::chmod(file.c_str(), 0640);

    // The mode was set to 0640 by hand between the two calls, so the second one has to carry it
    // over rather than apply a default for new files.
    ASSERT_EQ(Put(file, kReplace, "second", &action), NO_ERROR);
    EXPECT_EQ(action, FILE_TRUNCATED);
    EXPECT_EQ(Read(file), "second");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0640));

    const std::string link = Path("link.txt");
    // The target is relative and is resolved from the link's own folder, not from the current one.
    fs::create_symlink("notes.txt", link);
    ASSERT_EQ(Put(link, kReplace, "through the link"), NO_ERROR);
    // Had the link itself been replaced, it would now be a regular file and notes.txt would still
    // hold "second".
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(file), "through the link");
    EXPECT_EQ(EntriesInFolder(), 2u);  // no new file left beside them
    EXPECT_EQ(pm::OpenFileCount(), 0u);
}

// Acts as an ordinary user: as root, the effective user becomes nobody for
// the object's life (permission checks apply to it again).
class OrdinaryUser {
public:
    OrdinaryUser() : wasRoot_(::geteuid() == 0) {
        // Only the effective user changes. The saved user id stays 0, and that is what lets the
        // destructor switch back.
        if (wasRoot_ && ::seteuid(kNobody) != 0) ADD_FAILURE() << "cannot act as nobody";
    }
    ~OrdinaryUser() {
        if (wasRoot_ && ::seteuid(0) != 0) ADD_FAILURE() << "cannot become root again";
    }
    // A copy would become root again when it ends, while the first object is still meant to be in
    // force.
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;
    static constexpr uid_t kNobody = 65534;

private:
    // Noted at construction, because in the destructor geteuid() already answers with the ordinary
    // user. When false, both switches do nothing.
    bool wasRoot_;
};

TEST_F(FileServicesTest, AReadOnlyFileIsNotReplacedAndAReplacedFileKeepsItsOwner) {
    const std::string guarded = Path("guarded.txt");
    Write(guarded, "read only");
    ::chmod(guarded.c_str(), 0444);
    ::chmod(folder.c_str(), 0777);  // the folder itself is open to everyone
    {
        // The inner block ends the switch before the checks below, which need root again for the
        // chown. In a folder open to everyone a rename over the file would succeed despite its
        // 0444 mode, so the refusal has to come from looking at the file's own permissions.
        OrdinaryUser user;
        EXPECT_EQ(Put(guarded, kReplace, "replaced anyway"), ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(Read(guarded), "read only");
    EXPECT_EQ(EntriesInFolder(), 1u);

    // The read-only half above has already run for any user; only the ownership half is left out.
    if (::geteuid() != 0) return;  // only root can hand a file to another user
    const std::string shared = Path("shared.txt");
    Write(shared, "theirs");
    ASSERT_EQ(::chown(shared.c_str(), OrdinaryUser::kNobody, OrdinaryUser::kNobody), 0);
    ::chmod(shared.c_str(), 0664);
    // Root does the replacing here, so a file newly created for the purpose would belong to root
    // unless the owner and group were carried over.
    ASSERT_EQ(Put(shared, kReplace, "still theirs"), NO_ERROR);
    struct stat st {};
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, OrdinaryUser::kNobody);
    EXPECT_EQ(st.st_gid, OrdinaryUser::kNobody);
    // The mask 07777 takes in the set-id and sticky bits as well, so none of them may have been
    // added.
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(Read(shared), "still theirs");
}

TEST_F(FileServicesTest, AFailedWriteLeavesTheReplacedFileAsItWasAndNoNewFile) {
    const std::string file = Path("keep.txt");
    // These 8 bytes are more than the limit of 4 set below, so they could not be written back
    // while it lasts: the old file must not be touched until the new bytes are written.
    Write(file, "precious");
    // A full disk: writes beyond the size limit fail, and the signal they
    // raise does not end the process.
    const APIRET rc = [&] {
        // Lives only inside the lambda, so the limit is lifted before the checks run. The
        // replacement is 20 bytes long and cannot fit in 4.
        const ScopedFileSizeLimit limit(4);
        return Put(file, kReplace, "a longer replacement");
    }();

    EXPECT_NE(rc, NO_ERROR);
    EXPECT_EQ(Read(file), "precious");
    EXPECT_EQ(EntriesInFolder(), 1u);
    EXPECT_EQ(pm::OpenFileCount(), 0u);
}

// Where a new file put in the old one's place would not be the same file to
// everyone else, the old file is written in place; its old bytes are kept
// aside until the new ones are flushed, and nothing is left behind.
TEST_F(FileServicesTest, AReplaceThatARenameWouldChangeIsMadeInPlace) {
    // The cache is redirected into the test's folder so that its contents can be checked, and
    // opened to everyone because the replace may run as an ordinary user who has to create files
    // in it.
    const fs::path cache = folder / "cache";
    fs::create_directories(cache);
    ::chmod(cache.c_str(), 0777);
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache.string());
    const fs::path files = folder / "files";
    struct Case {
        const char* what;
        // Runs as the test's starting user, before the switch to the ordinary one, so it may
        // change owners. An ASSERT that fails inside it leaves only the lambda, not the test.
        std::function<void(const std::string& file)> arrange;
        std::function<void(const std::string& file)> check;
        bool needsRoot;  // to give the file or its folder to another user
    };
    // In each case a rename would show: the other hard link would keep the old text, the attribute
    // would be lost with the old file, the new file would belong to the user who wrote it, or the
    // folder would refuse a new entry.
    const Case cases[] = {
        {"another hard link", [&](const std::string& file) { fs::create_hard_link(file, files / "other-name.txt"); },
         [&](const std::string&) { EXPECT_EQ(Read((files / "other-name.txt").string()), "new text"); }, false},
        {"an extended attribute",
         [](const std::string& file) { ASSERT_EQ(::setxattr(file.c_str(), "user.note", "kept", 4, 0), 0); },
         [](const std::string& file) {
             // Zero-filled and longer than the value: the attribute is stored as 4 bytes without a
             // terminator, and the string comparison needs one.
             char value[8] = {};
             EXPECT_EQ(::getxattr(file.c_str(), "user.note", value, sizeof value), 4);
             EXPECT_STREQ(value, "kept");
         },
         false},
        {"another owner",
         [](const std::string& file) {
             // Root's file with mode 0666 can be written by the ordinary user but not given back
             // to root by them, so only writing in place keeps the owner.
             ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
             ::chmod(file.c_str(), 0666);
         },
         [](const std::string& file) {
             struct stat st {};
             ASSERT_EQ(::stat(file.c_str(), &st), 0);
             EXPECT_EQ(st.st_uid, 0u) << "still root's";
             EXPECT_EQ(st.st_mode & 07777, 0666u);
         },
         true},
        {"a folder the user may not write",
         [&](const std::string&) {
             // Only the folder goes to root; the file stays the ordinary user's. They can write
             // the file but cannot create or rename anything beside it.
             ASSERT_EQ(::chown(files.c_str(), 0, 0), 0);
             ::chmod(files.c_str(), 0755);
         },
         [](const std::string&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) continue;  // only root can hand a file to another user
        // Starts each case afresh, since the one before may have left another link, an attribute
        // or a different owner behind.
        fs::remove_all(files);
        fs::create_directories(files);
        const std::string file = (files / "notes.txt").string();
        Write(file, "old");
        // The folder and the file are the user's own, unless the case says otherwise.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(files.c_str(), OrdinaryUser::kNobody, OrdinaryUser::kNobody), 0);
            ASSERT_EQ(::chown(file.c_str(), OrdinaryUser::kNobody, OrdinaryUser::kNobody), 0);
        }
        c.arrange(file);
        // Counted after the arranging, because the hard link case adds an entry of its own: it
        // starts with 2, the others with 1.
        const std::size_t entries = static_cast<std::size_t>(std::distance(fs::directory_iterator(files), {}));
        {
            OrdinaryUser user;
            EXPECT_EQ(Put(file, kReplace, "new text"), NO_ERROR);
        }
        EXPECT_EQ(Read(file), "new text");
        c.check(file);
        EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(files), {})), entries)
            << "no copy left beside it";
        // Both outcomes are fine: the subfolder was never made, or it was made and emptied again.
        EXPECT_TRUE(!fs::exists(cache / "parvane") || fs::is_empty(cache / "parvane")) << "nor in the cache";
        EXPECT_EQ(pm::OpenFileCount(), 0u);
    }
}

TEST_F(FileServicesTest, AFailedWriteInPlacePutsTheOldBytesBack) {
    const std::string file = Path("linked.txt");
    // Two bytes, so that both the copy kept aside and the restored contents fit within the limit
    // of 4 that is still in force when the write fails.
    Write(file, "ab");
    // The second link is what forces the write in place, as in the cases above.
    fs::create_hard_link(file, Path("other-name.txt"));
    const APIRET rc = [&] {
        const ScopedFileSizeLimit limit(4);
        return Put(file, kReplace, "a longer replacement");
    }();

    EXPECT_NE(rc, NO_ERROR);
    EXPECT_EQ(Read(file), "ab");
    // Both names stand for the same file, so a restore made by putting a new file under one name
    // would leave the other with partial bytes.
    EXPECT_EQ(Read(Path("other-name.txt")), "ab");
    EXPECT_EQ(EntriesInFolder(), 2u) << "the copy of the old bytes is gone";
    EXPECT_EQ(pm::OpenFileCount(), 0u);
}

TEST_F(FileServicesTest, ADanglingLinkGetsItsTargetCreated) {
    const std::string link = Path("link.txt");
    // Nothing by the name target.txt exists yet; a replace through the link has to create it in
    // the link's folder and leave the link alone.
    fs::create_symlink("target.txt", link);
    EXPECT_EQ(Put(link, kReplace, "created"), NO_ERROR);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(Path("target.txt")), "created");
    EXPECT_EQ(EntriesInFolder(), 2u);
}

// A program searches a name, asks the user, then replaces it: a name that
// meanwhile stands for another file (or for a file where there was none) is
// not replaced.
TEST_F(FileServicesTest, ANameThatChangedSinceItsSearchIsNotReplaced) {
    const std::string elsewhere = Path("elsewhere.txt");
    struct Case {
        const char* what;
        bool existsAtSearch;
        std::function<void(const std::string& name)> change;
        // Whether the first replace after the search is expected to succeed.
        bool replaced;
    };
    const Case cases[] = {
        {"unchanged", true, [](const std::string&) {}, true},
        {"swapped for a link to another file", true,
         [&](const std::string& name) {
             // Replacing through this link would overwrite elsewhere.txt, a file the user was
             // never asked about.
             fs::remove(name);
             fs::create_symlink(elsewhere, name);
         },
         false},
        {"swapped for another file", true,
         [](const std::string& name) {
             // Writing without removing would keep the same file and change only its bytes, which
             // is not the change this case is about.
             fs::remove(name);
             Write(name, "planted");
         },
         false},
        {"made after a search that found nothing", false, [](const std::string& name) { Write(name, "planted"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = Path("asked.txt");
        // Removes a link left by the previous case, not its target. This has to come before the
        // writes below: writing to the name would otherwise go through the link into
        // elsewhere.txt.
        fs::remove(name);
        Write(elsewhere, "not asked about");
        if (c.existsAtSearch) Write(name, "asked about");
        HDIR hdir = HDIR_CREATE;
        FILEFINDBUF3 found{};
        ULONG count = 1;
        const APIRET searched =
            DosFindFirst(name.c_str(), &hdir, FILE_NORMAL, &found, sizeof found, &count, FIL_STANDARD);
        // A precondition of the case: the search must have found the file or missed it as planned,
        // or the replace below would prove nothing.
        ASSERT_EQ(searched == NO_ERROR, c.existsAtSearch);
        // The find handle is closed before the replace, so what the search saw has to be
        // remembered apart from the handle.
        if (searched == NO_ERROR) DosFindClose(hdir);
        c.change(name);

        EXPECT_EQ(Put(name, kReplace, "new") == NO_ERROR, c.replaced);
        EXPECT_EQ(Read(elsewhere), "not asked about");
        if (!c.replaced) {
            EXPECT_NE(Read(name), "new");
        }
        // One search covers one replace. In the planted cases the name still stands for the wrong
        // file, yet this second call goes through because the first used up the search.
        EXPECT_EQ(Put(name, kReplace, "new"), NO_ERROR) << "a replace without a search is not checked";
    }
    EXPECT_EQ(pm::OpenFileCount(), 0u);
}

// Every write of an append lands at the end as it is then: another program
// appending between the open and the write loses nothing.
TEST_F(FileServicesTest, AnAppendLandsAfterWhatAnotherProgramAppendedMeanwhile) {
    const std::string file = Path("shared.log");
    Write(file, "ab");
    HFILE hf = NULLHANDLE;
    ULONG action = 0;
    ASSERT_EQ(
        DosOpen(file.c_str(), &hf, &action, 0, FILE_NORMAL, kAppend, kWriteDenyWriters | OPEN_FLAGS_APPEND, nullptr),
        NO_ERROR);
    ULONG end = 0;
    // Leaves the position at 2, the end as it was before the other program wrote.
    DosSetFilePtr(hf, 0, FILE_END, &end);
    EXPECT_EQ(end, 2u);
    // A plain open and write that takes no lock, so the layer's own hold on the file does not stop
    // it.
    const int other = ::open(file.c_str(), O_WRONLY | O_APPEND);
    ASSERT_EQ(::write(other, "XY", 2), 2);
    ::close(other);
    // Must go to offset 4. Written at the position of 2 found earlier, it would cover "XY" and
    // leave "abcd".
    EXPECT_EQ(DosWrite(hf, "cd", 2, nullptr), NO_ERROR);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    EXPECT_EQ(Read(file), "abXYcd");
}

TEST_F(FileServicesTest, AppendingGoesAfterTheLastByteUnderAnExclusiveLock) {
    const std::string file = Path("log.txt");
    ULONG action = 0;
    ASSERT_EQ(Put(file, kAppend, "ab", &action), NO_ERROR);
    EXPECT_EQ(action, FILE_CREATED);
    // The file exists now, so Put moves to the end at 2 before writing, and "cd" follows "ab".
    ASSERT_EQ(Put(file, kAppend, "cd", &action), NO_ERROR);
    EXPECT_EQ(action, FILE_EXISTED);
    EXPECT_EQ(Read(file), "abcd");

    const int other = ::open(file.c_str(), O_RDONLY);
    // A flock belongs to the open file and not to the process, so this second descriptor conflicts
    // with the layer's lock although both are in one program.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // The call returns the error at once; waiting for the lock would hang here, as it is released
    // only afterwards.
    EXPECT_EQ(Put(file, kAppend, "ef"), ERROR_SHARING_VIOLATION);
    ::close(other);
    EXPECT_EQ(Read(file), "abcd");

    // Cut back after a failed write, as a caller does.
    HFILE hf = NULLHANDLE;
    ASSERT_EQ(DosOpen(file.c_str(), &hf, &action, 0, FILE_NORMAL, kAppend, kWriteDenyWriters, nullptr), NO_ERROR);
    ULONG end = 0;
    DosSetFilePtr(hf, 0, FILE_END, &end);
    EXPECT_EQ(end, 4u);
    DosWrite(hf, "xyz", 3, nullptr);
    // The end noted before the write serves as the size to go back to: 4 bytes, then 7 with "xyz",
    // then 4 again.
    EXPECT_EQ(DosSetFileSize(hf, end), NO_ERROR);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    EXPECT_EQ(Read(file), "abcd");
}

TEST_F(FileServicesTest, AnEndBeyondWhatAPositionHoldsIsAnErrorNotAWrongPosition) {
    const std::string file = Path("huge.txt");
    Write(file, "");
    // 16 bytes past 4 GiB. Cut to 32 bits the end would come out as 16, and an append there would
    // overwrite the start of the file.
    fs::resize_file(file, 0x100000010ull);  // sparse: takes no room
    HFILE hf = NULLHANDLE;
    ULONG action = 0;
    ASSERT_EQ(DosOpen(file.c_str(), &hf, &action, 0, FILE_NORMAL, kAppend, kWriteDenyWriters, nullptr), NO_ERROR);
    // A value no correct answer could give, so that a position written despite the error is
    // noticed.
    ULONG end = 7;
    EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_END, &end), ERROR_SEEK);
    EXPECT_EQ(end, 7u) << "left alone";
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    EXPECT_EQ(fs::file_size(file), 0x100000010ull);
}

TEST_F(FileServicesTest, NamesThatAreNotRegularFilesCannotBeOpened) {
    fs::create_directory(Path("folder"));
    // Opening a FIFO for writing normally waits for a reader. None ever comes here, so a plain
    // open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    // The third name lacks its parent folder, and the last is empty. Both sets of flags allow
    // creating, so none of these may be refused merely because creation was not asked for.
    for (const std::string& name : {Path("folder"), Path("fifo"), Path("missing/x.txt"), std::string()}) {
        EXPECT_NE(Put(name, kReplace, "x"), NO_ERROR) << name;
        EXPECT_NE(Put(name, kAppend, "x"), NO_ERROR) << name;
    }
    EXPECT_EQ(pm::OpenFileCount(), 0u);
}

TEST_F(FileServicesTest, FindFirstFindsRegularFilesLiterally) {
    Write(Path("a.txt"), "12345");
    // A file whose name really contains an asterisk: it must be found under that name, while
    // "*.txt" must not match a.txt.
    Write(Path("*.log"), "");
    fs::create_directory(Path("dir"));
    fs::create_symlink("a.txt", Path("to-a"));
    fs::create_symlink("dir", Path("to-dir"));
    struct Case {
        std::string name;
        bool found;
    };
    // Links are judged by what they lead to: to-a counts as a regular file, to-dir as a folder.
    const Case cases[] = {{Path("a.txt"), true},   {Path("to-a"), true},   {Path("*.log"), true},
                          {Path("*.txt"), false},  {Path("a.tx?"), false}, {Path("dir"), false},
                          {Path("to-dir"), false}, {Path("none"), false},  {"", false}};
    for (const Case& c : cases) {
        HDIR hdir = HDIR_CREATE;
        FILEFINDBUF3 found{};
        ULONG count = 1;
        const APIRET rc = DosFindFirst(c.name.c_str(), &hdir, FILE_NORMAL, &found, sizeof found, &count, FIL_STANDARD);
        EXPECT_EQ(rc == NO_ERROR, c.found) << c.name;
        // The count goes in as 1, so a search that finds nothing has to set it to 0 itself.
        EXPECT_EQ(count, c.found ? 1u : 0u) << c.name;
    }
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF3 found{};
    ULONG count = 1;
    ASSERT_EQ(DosFindFirst(Path("a.txt").c_str(), &hdir, FILE_NORMAL, &found, sizeof found, &count, FIL_STANDARD),
              NO_ERROR);
    EXPECT_EQ(found.cbFile, 5u);
    // Only the last part of the name comes back, without the folder that was searched.
    EXPECT_STREQ(found.achName, "a.txt");
    EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
}

TEST_F(FileServicesTest, ThePrinterDeviceIsAJobOnTheDefaultDestination) {
    // Six bytes with the terminating zero. The writes pass sizeof, so the zero has to reach the
    // job too and nothing may treat the data as a C string.
    const char bytes[] = "abc\n\f";
    ULONG action = 0;
    HFILE hf = NULLHANDLE;
    constexpr ULONG kDevice = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW;
    constexpr ULONG kShared = OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY;
    ASSERT_EQ(DosOpen("PRN", &hf, &action, 0, FILE_NORMAL, kDevice, kShared, nullptr), NO_ERROR);
    EXPECT_EQ(DosWrite(hf, bytes, sizeof bytes, nullptr), NO_ERROR);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    ASSERT_EQ(sim.printJobs.size(), 1u);
    EXPECT_EQ(sim.printJobs[0].bytes, std::string(bytes, sizeof bytes));
    EXPECT_TRUE(sim.printJobs[0].finished);

    // A refused job shows only when the device is closed; the open before it still succeeds. A
    // caller has to check the result of DosClose to learn of it.
    sim.printerRefusesJob = true;
    ASSERT_EQ(DosOpen("prn", &hf, &action, 0, FILE_NORMAL, kDevice, kShared, nullptr), NO_ERROR);
    DosWrite(hf, bytes, sizeof bytes, nullptr);
    EXPECT_NE(DosClose(hf), NO_ERROR);

    sim.printerAvailable = false;
    EXPECT_NE(DosOpen("PRN", &hf, &action, 0, FILE_NORMAL, kDevice, kShared, nullptr), NO_ERROR);
    // hf still held the handle closed above, so the failing open must have cleared it.
    EXPECT_EQ(hf, NULLHANDLE);
}

TEST_F(FileServicesTest, MemoryBlocksAndTheCurrentFolder) {
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 16, PAG_COMMIT | PAG_WRITE), NO_ERROR);
    EXPECT_EQ(pm::LiveMemoryBlocks(), 1u);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
    // The second free has to be recognised as no live block. The count of 0 below shows that it
    // was not subtracted twice.
    EXPECT_NE(DosFreeMem(block), NO_ERROR);
    EXPECT_NE(DosAllocMem(&block, 0, PAG_COMMIT | PAG_WRITE), NO_ERROR);
    EXPECT_EQ(pm::LiveMemoryBlocks(), 0u);

    // The current folder belongs to the whole process. It is put back before the fixture deletes
    // the folder, or later tests would run in one that no longer exists.
    const fs::path before = fs::current_path();
    EXPECT_EQ(DosSetDefaultDisk(3), NO_ERROR);
    EXPECT_EQ(DosSetCurrentDir(folder.c_str()), NO_ERROR);
    // The system reports the folder with links resolved, and the temporary path may contain some,
    // so the expected side is resolved as well.
    EXPECT_EQ(fs::current_path(), fs::canonical(folder));
    EXPECT_NE(DosSetCurrentDir(Path("missing").c_str()), NO_ERROR);
    fs::current_path(before);
    EXPECT_EQ(WinUpperChar(hab, 0, 0, 'c'), static_cast<ULONG>('C'));
    EXPECT_EQ(WinUpperChar(hab, 0, 0, '/'), static_cast<ULONG>('/'));
}

}  // namespace
