// SPDX-License-Identifier: GPL-3.0-or-later
// The profile service against real files in a scratch folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pm/pm.h"
#include "pm/profile_file.h"
#include "tests/unit/stderr_capture.h"

namespace {

namespace fs = std::filesystem;
using Keys = std::map<std::string, std::optional<std::string>>;  // key -> value (none: absent)

// The explicit size keeps a zero byte inside the text; building a string from the pointer alone
// would stop at the first one.
std::string Bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

// Binary mode returns the bytes as stored, CR included. A file that cannot be opened reads as an
// empty string, not as an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Truncates a file that is already there. The stream is a temporary, so it is flushed and closed
// by the end of the statement and the next line already sees the text on disk.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// An empty value goes out as a non-null pointer with size 0, which stores an empty value. Deleting
// a key needs a null pointer with size 0, so tests that delete call PrfWriteProfileData directly.
BOOL Write(HINI hini, const std::string& app, const std::string& key, const std::string& value) {
    return PrfWriteProfileData(hini, app.c_str(), key.c_str(), value.data(), static_cast<ULONG>(value.size()));
}

// The stored value through the size and data queries, or nothing.
std::optional<std::string> Query(HINI hini, const std::string& app, const std::string& key) {
    // Starts at an arbitrary non-zero number so that the check for 0 below proves the failing call
    // cleared it.
    ULONG size = 12345;
    if (!PrfQueryProfileSize(hini, app.c_str(), key.c_str(), &size)) {
        EXPECT_EQ(size, 0u);
        return std::nullopt;
    }
    // The filler makes a byte that the data query did not copy show up in the caller's comparison.
    std::string value(size, '?');
    // The length goes both ways: the buffer's size going in, the number of bytes copied coming
    // out. Both queries have to agree on it.
    ULONG got = size;
    EXPECT_TRUE(PrfQueryProfileData(hini, app.c_str(), key.c_str(), value.data(), &got));
    EXPECT_EQ(got, size);
    return value;
}

// Gives each test its own scratch folder, and undoes what outlives a test body: open handles, the
// process-wide current folder and altered permissions.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in the buffer it is given, so the pattern has to be a writable
        // string, and dir_ is taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "prvn-profile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        home_ = fs::current_path();
    }

    void TearDown() override {
        // A test may have closed one of these itself. The second close then just returns FALSE,
        // which is ignored here.
        for (HINI hini : opened_) PrfCloseProfile(hini);
        // Some tests move into a folder below dir_, so the process goes back to where it started
        // before that tree is removed.
        fs::current_path(home_);
        std::error_code ignored;
        // Gives the owner full rights on the scratch folder again so that it can be emptied. The
        // error code keeps a failure in cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    // Remembers a valid handle for TearDown, so a test that stops early at an ASSERT still has its
    // profiles closed. A null handle is returned but not recorded.
    HINI Open(const fs::path& path) {
        const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
        if (hini) opened_.push_back(hini);
        return hini;
    }

    // Names of the files in a folder, to see that nothing was left behind.
    static std::vector<std::string> FilesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        // A directory iterator gives no fixed order; sorting lets a test compare the result with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    fs::path home_;
    std::vector<HINI> opened_;
};

TEST_F(ProfileTest, ValuesAndNamesRoundTripByteForByte) {
    std::string allBytes;
    // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
    std::string record(48, '\0');
    record[0] = '\xC8';
    record[4] = '\x96';
    struct Case {
        std::string app, key, value;
    };
    // The names and values contain what the file format uses itself: brackets, equals signs,
    // comment marks, percent signs, line breaks and outer blanks. SYNTAX passes 14 because the
    // zero byte is the ninth of its 14 characters. The literal with the umlauts is split before
    // "de", since d and e are hex digits and would otherwise be read as part of the \xB6 escape.
    const std::vector<Case> cases = {
        {"PRVN", "WINPOS", record},
        {"PRVN", "ALLBYTES", allBytes},
        {"PRVN", "EMPTY", ""},
        {"PRVN", "SYNTAX", Bytes("\n=]\r[#;%\0 hex:", 14)},
        {"App [with] = and %41", "key=with;#marks", "x"},
        {" spaced\tapp ", "\nline\nbreaks\n", "y"},
        {"PRVN", " padded key ", "z"},
        {"\xC3\xBCnic\xC3\xB6"
         "de",
         "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", "\xFF\xFE"},
    };
    const fs::path file = dir_ / "PRVN.INI";
    const HINI writer = Open(file);
    ASSERT_NE(writer, NULLHANDLE);
    for (const Case& c : cases) EXPECT_TRUE(Write(writer, c.app, c.key, c.value)) << c.key;
    // Closing the writer before the second open means the values have to come back from the file
    // and not from anything the first handle held.
    ASSERT_TRUE(PrfCloseProfile(writer));

    const HINI reader = Open(file);
    ASSERT_NE(reader, NULLHANDLE);
    for (const Case& c : cases) EXPECT_EQ(Query(reader, c.app, c.key), c.value) << c.key;
}

TEST_F(ProfileTest, AWriteKeepsEveryOtherApplicationAndKey) {
    const fs::path file = dir_ / "PRVN.INI";
    // EDITOR and OTHER are here only to survive: the test never writes to them, and a write that
    // stored just its own key would lose them.
    WriteFile(file, "[EDITOR]\nFONT=hex:0C\n\n[PRVN]\nWINPOS=hex:01\nOTHER=hex:02\n");
    const HINI mine = Open(file);
    const HINI theirs = Open(file);
    ASSERT_NE(mine, NULLHANDLE);
    ASSERT_NE(theirs, NULLHANDLE);

    // Each call reads the file afresh, so what another writer stored between
    // two of our calls survives our next write.
    ASSERT_TRUE(Write(theirs, "LATER", "K", "t"));
    // This handle was opened before LATER existed. If it wrote back what the file held at its
    // open, LATER would vanish.
    ASSERT_TRUE(Write(mine, "PRVN", "WINPOS", "new"));

    const HINI check = Open(file);
    EXPECT_EQ(Query(check, "PRVN", "WINPOS"), "new");
    EXPECT_EQ(Query(check, "PRVN", "OTHER"), "\x02");
    EXPECT_EQ(Query(check, "EDITOR", "FONT"), "\x0C");
    EXPECT_EQ(Query(check, "LATER", "K"), "t");
}

TEST_F(ProfileTest, TheFirstOpenCreatesAnEmptyProfile) {
    const fs::path file = dir_ / "PRVN.INI";
    const HINI hini = Open(file);
    ASSERT_NE(hini, NULLHANDLE);
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(Query(hini, "PRVN", "WINPOS"), std::nullopt);

    // What was created is a profile: writing to it leaves exactly one key.
    ASSERT_TRUE(Write(hini, "PRVN", "WINPOS", "v"));
    const HINI again = Open(file);
    EXPECT_EQ(Query(again, "PRVN", "WINPOS"), "v");
    // The exact list also shows that the write left no temporary file beside the profile.
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"PRVN.INI"});
}

TEST_F(ProfileTest, AProfileRemovedWhileOpenIsWrittenAnew) {
    const fs::path file = dir_ / "PRVN.INI";
    const HINI hini = Open(file);
    ASSERT_TRUE(Write(hini, "PRVN", "OTHER", "o"));
    fs::remove(file);

    // The handle stays usable without its file: a query finds nothing instead of an earlier value,
    // and the next write creates the file again.
    EXPECT_EQ(Query(hini, "PRVN", "OTHER"), std::nullopt);
    EXPECT_TRUE(Write(hini, "PRVN", "WINPOS", "v"));
    EXPECT_EQ(Query(hini, "PRVN", "WINPOS"), "v");
}

TEST_F(ProfileTest, OpenRefusesWhatCannotBeAProfile) {
    fs::create_directory(dir_ / "folder");
    WriteFile(dir_ / "plain", "x");
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so an
    // open that did not look at the file type first would stop the whole test run.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    ::symlink((dir_ / "nowhere").c_str(), (dir_ / "dangling").c_str());
    const std::vector<fs::path> names = {
        dir_ / "folder",                // a folder of that name
        dir_ / "missing" / "PRVN.INI",  // a folder that does not exist
        dir_ / "plain" / "PRVN.INI",    // a file where a folder should be
        dir_ / "pipe",                  // not a regular file; must not hang
        dir_ / "dangling",              // a link to nothing
        "",
    };
    for (const fs::path& name : names) EXPECT_EQ(PrfOpenProfile(NULLHANDLE, name.c_str()), NULLHANDLE) << name;
    EXPECT_EQ(PrfOpenProfile(NULLHANDLE, nullptr), NULLHANDLE);
    // A refused open leaves no trace: it neither creates the missing parent folder nor follows the
    // dangling link to create its target.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

// Nothing is written through a handle that was never given, so the open says it.
TEST_F(ProfileTest, AnOpenThatCannotCreateOrReadTheFileSaysSoOncePerName) {
    fs::create_directory(dir_ / "folder");
    struct Case {
        const char* what;
        fs::path name;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"a folder that does not exist", dir_ / "missing" / "PRVN.INI",
         (dir_ / "missing" / "PRVN.INI").string() + " cannot be created (No such file or directory)"},
        {"a folder of that name", dir_ / "folder", (dir_ / "folder").string() + " cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, made before the first open, so that the counts below cover
        // exactly the two opens of this name.
        const StderrCapture stderrText;
        EXPECT_EQ(Open(c.name), NULLHANDLE);
        EXPECT_EQ(Open(c.name), NULLHANDLE);
        EXPECT_EQ(stderrText.linesWith(c.said + "; settings cannot be saved there"), 1) << stderrText.text();
        // Counting the shorter text as well catches a second report in other words, which the full
        // sentence above would not match.
        EXPECT_EQ(stderrText.linesWith("cannot be"), 1) << stderrText.text();
    }
    fs::current_path(dir_ / "folder");
    const StderrCapture stderrText;
    EXPECT_EQ(Open("nowhere/PRVN.INI"), NULLHANDLE);
    EXPECT_EQ(stderrText.linesWith((dir_ / "folder" / "nowhere" / "PRVN.INI").string() + " cannot be created"), 1)
        << "a relative name is said as a whole path: " << stderrText.text();
}

TEST_F(ProfileTest, ARelativeNameStaysInTheFolderItWasOpenedIn) {
    fs::create_directory(dir_ / "start");
    fs::create_directory(dir_ / "elsewhere");
    fs::current_path(dir_ / "start");
    const HINI hini = Open("PRVN.INI");
    ASSERT_NE(hini, NULLHANDLE);

    // The current folder belongs to the process, so a handle that kept only the relative name
    // would now look in "elsewhere". The write has to reach "start", and the other folder has to
    // stay empty.
    fs::current_path(dir_ / "elsewhere");
    ASSERT_TRUE(Write(hini, "PRVN", "WINPOS", "v"));
    EXPECT_EQ(Query(hini, "PRVN", "WINPOS"), "v");
    EXPECT_TRUE(FilesIn(dir_ / "elsewhere").empty());
    EXPECT_NE(ReadFile(dir_ / "start" / "PRVN.INI").find("WINPOS="), std::string::npos);
}

// The standard fixes the sequence of mt19937 for a given seed, so the same junk comes back on
// every run and a failure can be repeated. The mask keeps the low eight bits of each number.
std::string Junk(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string junk;
    for (std::size_t i = 0; i < size; ++i) junk += static_cast<char>(random() & 0xFF);
    return junk;
}

TEST_F(ProfileTest, DamagedFilesAreReadLenientlyAndOnlyAWholeProfileIsWrittenBack) {
    struct Case {
        const char* what;
        std::string text;
        Keys readable;  // of application PRVN
        bool profile;   // every line readable, so the file may be replaced
    };
    // Readable and replaceable are separate: a damaged file still yields its good keys but may not
    // be rewritten. In "cut off in a value" the single digit A is half a byte, so OTHER is absent
    // while WINPOS is read. In "bad values and escapes" K3 shows that HEX and lower-case digits
    // are accepted, 0a0B giving the bytes 0A 0B. Under the unreadable heading, B must not fall to
    // PRVN, the application named before it; the next [PRVN] resumes with C.
    const std::vector<Case> cases = {
        {"empty file", "", {}, true},
        {"plain garbage",
         "hello world\nthis is no key\n[PRVN]\nWINPOS=hex:0102\nstill no key\n",
         {{"WINPOS", "\x01\x02"}},
         false},
        {"binary junk around a key",
         Junk(300, 7) + "\n[PRVN]\nWINPOS=hex:0102\n" + Junk(300, 8),
         {{"WINPOS", "\x01\x02"}},
         false},
        {"cut off in a value",
         "[PRVN]\nWINPOS=hex:0102\nOTHER=hex:A",
         {{"WINPOS", "\x01\x02"}, {"OTHER", std::nullopt}},
         false},
        {"cut off in a heading", "[PRVN]\nWINPOS=hex:0102\n[PR", {{"WINPOS", "\x01\x02"}}, false},
        {"bad values and escapes",
         "[PRVN]\nK1=hex:zz\nK2=text\nK%G1=hex:01\nK3=HEX:0a0B\n",
         {{"K1", std::nullopt}, {"K2", std::nullopt}, {"K%G1", std::nullopt}, {"K3", "\x0A\x0B"}},
         false},
        {"keys before any heading",
         "LOST=hex:01\n[PRVN]\nKEPT=hex:02\n",
         {{"LOST", std::nullopt}, {"KEPT", "\x02"}},
         false},
        {"keys under an unreadable heading",
         "[PRVN]\nA=hex:01\n[BAD%ZZ]\nB=hex:02\n[PRVN]\nC=hex:03\n",
         {{"A", "\x01"}, {"B", std::nullopt}, {"C", "\x03"}},
         false},
        {"CR LF, blanks and comments",
         "# note\r\n[PRVN]\r\n  WINPOS = hex:0102  \r\n; note\r\n",
         {{"WINPOS", "\x01\x02"}},
         true},
        {"the later of two values", "[PRVN]\nK=hex:01\nK=hex:02\n", {{"K", "\x02"}}, true},
    };
    // The form a rewritten line must have: a # comment, a heading, a key with pairs of upper-case
    // hex digits, or nothing. It is stricter than what can be read: "WINPOS=hex:0102" matches, but
    // "  WINPOS = hex:0102  " does not because of the blank after the equals sign, so the CR LF
    // case passes only if its lines were written anew.
    const std::regex wellFormed(R"((#.*|\[[^\]]*\]|[^=]+=hex:([0-9A-F][0-9A-F])*|))");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir_ / "PRVN.INI";
        WriteFile(file, c.text);
        const HINI hini = Open(file);
        // Damage does not make the open fail; it is the write that refuses.
        ASSERT_NE(hini, NULLHANDLE);
        for (const auto& [key, value] : c.readable) EXPECT_EQ(Query(hini, "PRVN", key), value) << key;
        EXPECT_EQ(ReadFile(file), c.text) << "reading changed the file";

        const StderrCapture stderrText;
        const BOOL written = Write(hini, "PRVN", "NEW", "n");
        // The second attempt has to end like the first. For a damaged file it also shows that the
        // refusal is reported once and not on each write.
        EXPECT_EQ(Write(hini, "PRVN", "NEW", "n"), written);
        const HINI again = Open(file);
        for (const auto& [key, value] : c.readable) EXPECT_EQ(Query(again, "PRVN", key), value) << key;
        if (c.profile) {
            EXPECT_TRUE(written);
            EXPECT_EQ(Query(again, "PRVN", "NEW"), "n");
            std::istringstream lines(ReadFile(file));
            for (std::string line; std::getline(lines, line);)
                EXPECT_TRUE(std::regex_match(line, wellFormed)) << "left in the file: " << line;
            EXPECT_EQ(stderrText.text(), "");
        } else {
            EXPECT_FALSE(written);
            EXPECT_EQ(ReadFile(file), c.text) << "a file that is not a profile was replaced";
            // The message names the resolved path, so the expected text is resolved too, in case
            // the scratch folder is reached through a link. Every case uses the same file name, so
            // a report in one case must not silence the next.
            EXPECT_EQ(stderrText.linesWith(fs::canonical(file).string() + " holds lines that are not a profile's"), 1)
                << stderrText.text();
        }
        fs::remove(file);
    }
}

TEST_F(ProfileTest, AFileThatIsNotOursToReplaceIsLeftAloneAndSaidSoOnce) {
    const fs::path notes = dir_ / "notes.txt";
    const fs::path profile = dir_ / "real.ini";
    struct Case {
        const char* what;
        fs::path target;
        std::string text;
        fs::perms mode;
        bool linked;  // PRVN.INI links to the target
        const char* said;
    };
    // These are complete modes, 0444 and 0644, because the test compares the whole permission set
    // after the refused writes.
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto readWrite = readOnly | fs::perms::owner_write;
    const std::vector<Case> cases = {
        {"a link to the user's notes", notes, "buy milk\ncall home\n", readWrite, true,
         "holds lines that are not a profile's"},
        {"a read-only profile", dir_ / "PRVN.INI", "[PRVN]\nWINPOS=hex:01\n", readOnly, false, "is read-only"},
        {"a link to a read-only profile", profile, "[PRVN]\nWINPOS=hex:01\n", readOnly, true, "is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path name = dir_ / "PRVN.INI";
        WriteFile(c.target, c.text);
        // The mode is set only after the text is in place, as a read-only file could not be filled
        // by an ordinary user.
        fs::permissions(c.target, c.mode);
        if (c.linked) fs::create_symlink(c.target, name);
        const HINI hini = Open(name);
        ASSERT_NE(hini, NULLHANDLE);

        const StderrCapture stderrText;
        EXPECT_FALSE(Write(hini, "PRVN", "WINPOS", "new"));
        // Deleting a key also rewrites the file, so it has to be refused for the same reasons as
        // storing one.
        EXPECT_FALSE(PrfWriteProfileData(hini, "PRVN", "WINPOS", nullptr, 0));
        EXPECT_EQ(ReadFile(c.target), c.text);
        EXPECT_EQ(fs::status(c.target).permissions(), c.mode);
        EXPECT_EQ(fs::is_symlink(name), c.linked);
        // With a link the folder holds the link and its target, otherwise just the profile. One
        // name more would be a leftover of the refused write.
        EXPECT_EQ(FilesIn(dir_).size(), c.linked ? 2u : 1u) << "a new file was left";
        // The report names the file that stands in the way, which for a link is its target and not
        // PRVN.INI.
        EXPECT_EQ(stderrText.linesWith(fs::canonical(c.target).string() + " " + c.said), 1) << stderrText.text();
        EXPECT_EQ(stderrText.linesWith("cannot be saved"), 1) << stderrText.text();

        fs::permissions(c.target, fs::perms::owner_all);
        fs::remove(c.target);
        // Without a link this is the path just removed; removing a missing path returns false and
        // does not throw.
        fs::remove(name);
    }
}

TEST_F(ProfileTest, QueriesReportSizesAndCopyAtMostTheBuffer) {
    const HINI hini = Open(dir_ / "PRVN.INI");
    ASSERT_TRUE(Write(hini, "PRVN", "WINPOS", "abcdef"));

    // Set to 99 before each failing query, so the 0 that follows must come from the call.
    ULONG size = 99;
    EXPECT_FALSE(PrfQueryProfileSize(hini, "PRVN", "MISSING", &size));
    EXPECT_EQ(size, 0u);
    size = 99;
    EXPECT_FALSE(PrfQueryProfileSize(hini, "NOAPP", "WINPOS", &size));
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(PrfQueryProfileSize(hini, "PRVN", "WINPOS", nullptr));

    char buffer[8] = "-------";
    // Four bytes of room for a six-byte value: the call copies "abcd", returns FALSE and leaves
    // the length at 4, the bytes copied and not the 6 needed. The dashes from the fifth byte on
    // show that nothing was written past the given length.
    ULONG length = 4;
    EXPECT_FALSE(PrfQueryProfileData(hini, "PRVN", "WINPOS", buffer, &length));  // did not fit
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(buffer, 7), "abcd---");

    // All 8 bytes are offered and 6 come back, so the length is an upper bound on the way in and
    // the value's true size on the way out.
    length = sizeof buffer;
    EXPECT_TRUE(PrfQueryProfileData(hini, "PRVN", "WINPOS", buffer, &length));
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");

    length = sizeof buffer;
    EXPECT_FALSE(PrfQueryProfileData(hini, "PRVN", "MISSING", buffer, &length));
    EXPECT_EQ(length, 0u);
}

TEST_F(ProfileTest, ANullPointerOfSizeZeroDeletesTheKey) {
    const fs::path file = dir_ / "PRVN.INI";
    const HINI hini = Open(file);
    ASSERT_TRUE(Write(hini, "PRVN", "WINPOS", "v"));
    ASSERT_TRUE(Write(hini, "PRVN", "OTHER", "o"));
    ASSERT_TRUE(Write(hini, "ALONE", "K", "k"));

    // Only a null pointer with size 0 means delete. With size 3 it is a bad argument, and the
    // stored value must survive it.
    EXPECT_FALSE(PrfWriteProfileData(hini, "PRVN", "WINPOS", nullptr, 3));  // a null pointer with data
    EXPECT_EQ(Query(hini, "PRVN", "WINPOS"), "v");

    EXPECT_TRUE(PrfWriteProfileData(hini, "PRVN", "WINPOS", nullptr, 0));
    EXPECT_EQ(Query(hini, "PRVN", "WINPOS"), std::nullopt);
    EXPECT_EQ(Query(hini, "PRVN", "OTHER"), "o");

    EXPECT_TRUE(PrfWriteProfileData(hini, "ALONE", "K", nullptr, 0));  // its last key: the heading goes too
    EXPECT_EQ(ReadFile(file).find("[ALONE]"), std::string::npos);

    // A null key widens the deletion from one key to every key of the application. OTHER is what
    // PRVN still holds at this point.
    EXPECT_TRUE(PrfWriteProfileData(hini, "PRVN", nullptr, nullptr, 0));  // the whole application
    EXPECT_EQ(Query(hini, "PRVN", "OTHER"), std::nullopt);
}

// The ways a save can fail while the program runs; each gives where the old
// file is afterwards.
fs::path FolderDisappears(const fs::path& folder, const fs::path&) {
    // The new name lies beside the folder, not in it. Nothing is left at the profile's path, not
    // even a parent folder to create a file in, while the old file can still be read under the new
    // name.
    const fs::path moved = folder.string() + ".moved";
    fs::rename(folder, moved);
    return moved / "PRVN.INI";
}

fs::path FileBecomesAFolder(const fs::path& folder, const fs::path& file) {
    const fs::path moved = folder.string() + ".moved";
    fs::create_directory(moved);
    // The file has to move away first, both to keep its text for the comparison and to free the
    // path for the folder that takes its place.
    fs::rename(file, moved / "PRVN.INI");
    fs::create_directory(file);
    return moved / "PRVN.INI";
}

fs::path FileBecomesAPipe(const fs::path& folder, const fs::path& file) {  // there, but unreadable
    const fs::path moved = folder.string() + ".moved";
    fs::create_directory(moved);
    fs::rename(file, moved / "PRVN.INI");
    ::mkfifo(file.c_str(), 0600);
    return moved / "PRVN.INI";
}

fs::path DiskFills(const fs::path&, const fs::path& file) {  // as far as this process may write
    // Writing past the file size limit raises SIGXFSZ, which by default kills the process.
    // Ignored, the write fails with EFBIG instead, the "File too large" that the test expects. The
    // large value takes 8192 hex digits, well over the 1024 spare bytes. Only the soft limit is
    // lowered; the hard one stays open so that the test can raise it again.
    std::signal(SIGXFSZ, SIG_IGN);
    // Room for a line on a captured stderr, not for the large value.
    const rlimit limit{fs::file_size(file) + 1024, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return file;
}

TEST_F(ProfileTest, AFailedWriteLeavesTheOldFileWholeAndReportsFalse) {
    struct Case {
        const char* what;
        fs::path (*breakIt)(const fs::path& folder, const fs::path& file);
        const char* said;  // once on stderr, however many writes fail
    };
    // The expected texts differ by the step that fails. A write reads the file first, so a folder
    // or a pipe at the path is reported as unreadable; the other two fail on writing and carry the
    // system's reason.
    const std::vector<Case> cases = {
        {"the folder disappeared", FolderDisappears, "PRVN.INI cannot be written (No such file or directory)"},
        {"the file became a folder", FileBecomesAFolder, "PRVN.INI cannot be read"},
        {"the file became a pipe", FileBecomesAPipe, "PRVN.INI cannot be read"},
        {"the disk is full", DiskFills, "PRVN.INI cannot be written (File too large)"},
    };
    const std::string large(4096, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir_ / "profile";
        const fs::path file = folder / "PRVN.INI";
        fs::create_directory(folder);
        const HINI hini = Open(file);
        ASSERT_TRUE(Write(hini, "PRVN", "WINPOS", "old"));
        // Taken before anything breaks, as the copy that the old file must still equal afterwards,
        // wherever it has gone.
        const std::string before = ReadFile(file);

        const fs::path old = c.breakIt(folder, file);
        const StderrCapture stderrText;
        EXPECT_FALSE(Write(hini, "PRVN", "WINPOS", large));
        EXPECT_FALSE(Write(hini, "PRVN", "WINPOS", large));
        // Undone for every case, though only DiskFills changes it, and before the checks, so that
        // neither their output nor the next case runs under the small limit.
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        std::signal(SIGXFSZ, SIG_DFL);

        EXPECT_EQ(ReadFile(old), before);
        EXPECT_EQ(FilesIn(old.parent_path()), std::vector<std::string>{"PRVN.INI"}) << "a new file was left";
        // When the old file was moved away, no regular file may stand at its former path. For the
        // full disk the old file is still there and old equals file, so the check does not apply.
        EXPECT_FALSE(fs::is_regular_file(folder / "PRVN.INI") && old != file)
            << "a new file stands at the profile's path";
        EXPECT_EQ(stderrText.linesWith(c.said), 1) << stderrText.text();
        EXPECT_EQ(stderrText.linesWith("settings cannot be saved there"), 1) << stderrText.text();
        fs::remove_all(folder);
        // DiskFills makes no such folder; remove_all accepts a missing path. Both have to be gone
        // before the next case creates its own.
        fs::remove_all(folder.string() + ".moved");
    }
}

TEST_F(ProfileTest, AWriteReplacesTheFileKeepingItsModeAndLinks) {
    fs::create_directory(dir_ / "real");
    const fs::path target = dir_ / "real" / "PRVN.INI";
    const fs::path link = dir_ / "PRVN.INI";
    WriteFile(target, "[PRVN]\nWINPOS=hex:01\n");
    // Mode 0640 differs from the 0600 or 0644 a newly created file would commonly get, so a
    // replacement that did not copy the mode would probably show.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(target, link);
    const HINI hini = Open(link);
    ASSERT_NE(hini, NULLHANDLE);

    // A reader holding the old file sees it whole: the new one is a new file.
    const int oldFile = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(oldFile, 0);
    ASSERT_TRUE(Write(hini, "PRVN", "WINPOS", "second"));
    char buffer[64] = {};
    // The descriptor stays with the file it opened, even after another takes over the name. Had
    // the write truncated and refilled the same file, this would return the new text instead of
    // the old 21 bytes.
    const ssize_t got = ::pread(oldFile, buffer, sizeof buffer, 0);
    ::close(oldFile);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), "[PRVN]\nWINPOS=hex:01\n");

    // Replacing the name that was opened would have turned the link into a plain file and left the
    // target with its old value.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FilesIn(dir_ / "real"), std::vector<std::string>{"PRVN.INI"});
    const HINI again = Open(target);
    EXPECT_EQ(Query(again, "PRVN", "WINPOS"), "second");
}

TEST_F(ProfileTest, ANullOrClosedHandleDoesNothing) {
    // Any file that a write through the null handle created under a relative name would land in
    // the empty scratch folder and be seen there.
    fs::current_path(dir_);
    EXPECT_FALSE(Write(NULLHANDLE, "PRVN", "WINPOS", "v"));
    EXPECT_TRUE(FilesIn(dir_).empty());

    const fs::path file = dir_ / "PRVN.INI";
    // Opened without the fixture's Open because this test closes the handle itself and then goes
    // on using it.
    const HINI hini = PrfOpenProfile(NULLHANDLE, file.c_str());
    ASSERT_TRUE(Write(hini, "PRVN", "WINPOS", "v"));
    const std::string before = ReadFile(file);
    ASSERT_TRUE(PrfCloseProfile(hini));
    EXPECT_FALSE(PrfCloseProfile(hini));

    EXPECT_FALSE(Write(hini, "PRVN", "WINPOS", "w"));
    // Query also checks that the size came back as 0, so a closed handle answers just like a
    // missing key.
    EXPECT_EQ(Query(hini, "PRVN", "WINPOS"), std::nullopt);
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_FALSE(PrfCloseProfile(NULLHANDLE));
}

}  // namespace

namespace {

// A profile of exactly size bytes: a key under [PRVN], then comment lines.
std::string ProfileOfSize(std::size_t size) {
    // The start is 21 bytes long, the least this can return. Each round adds a # and dashes, at
    // most 80 bytes and never more than are missing: for size 100 a single round adds 79. The
    // pieces have no line breaks of their own, so they run on as one comment until the last byte
    // is turned into a newline, which keeps the length exact.
    std::string text = "[PRVN]\nWINPOS=hex:01\n";
    while (text.size() < size) text += "#" + std::string(std::min<std::size_t>(size - text.size(), 80) - 1, '-');
    text.back() = '\n';
    return text;
}

// Size and time of last writing stand for the contents, which spares the test from reading 100 MB
// to see that a file was left alone.
struct FileState {
    std::uintmax_t size;
    fs::file_time_type written;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const fs::path& path) {
    return {fs::file_size(path), fs::last_write_time(path)};
}

}  // namespace

// A file far larger than any profile is passed over whole: reading it on each
// call would stall the program, and replacing it would lose whatever it is.
TEST_F(ProfileTest, AFileLargerThanAnyProfileIsNeitherReadNorReplaced) {
    const fs::path grown = dir_ / "grown.ini";
    WriteFile(grown, ProfileOfSize(pm::kMaxProfileBytes));
    // Opened while the file is still within the limit, because the last part of the test needs a
    // valid handle whose file grows later.
    const HINI atTheLimit = Open(grown);
    ASSERT_NE(atTheLimit, NULLHANDLE) << "a file of exactly the limit is a profile";
    EXPECT_EQ(Query(atTheLimit, "PRVN", "WINPOS"), "\x01");

    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
    };
    const std::vector<Case> cases = {
        {"over.ini", [](const fs::path& f) { WriteFile(f, ProfileOfSize(pm::kMaxProfileBytes + 1)); }},
        {"sparse.ini", [](const fs::path& f) { fs::resize_file(f, 100u << 20); }},  // 100 MB of holes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / c.name;
        // The file starts as a small valid profile, which also gives resize_file something to
        // extend; it cannot create a file.
        WriteFile(file, ProfileOfSize(100));
        c.make(file);
        const FileState before = StateOf(file);
        const StderrCapture stderrText;
        EXPECT_EQ(Open(file), NULLHANDLE);
        EXPECT_EQ(Open(file), NULLHANDLE);
        EXPECT_EQ(StateOf(file), before);
        // The figure is written out here while the files are sized from pm::kMaxProfileBytes, so a
        // new limit means changing these texts as well.
        EXPECT_EQ(stderrText.linesWith(file.string() + " is larger than 1024 KiB, too large for a profile; not read"),
                  1)
            << "said once, by the first open: " << stderrText.text();
    }

    // The file grew past the limit after the open.
    fs::resize_file(grown, 100u << 20);
    const FileState before = StateOf(grown);
    const StderrCapture stderrText;
    EXPECT_EQ(Query(atTheLimit, "PRVN", "WINPOS"), std::nullopt);
    EXPECT_FALSE(Write(atTheLimit, "PRVN", "WINPOS", "new"));
    EXPECT_FALSE(Write(atTheLimit, "PRVN", "WINPOS", "newer"));
    EXPECT_EQ(StateOf(grown), before);
    // The three are grown.ini, over.ini and sparse.ini.
    EXPECT_EQ(FilesIn(dir_).size(), 3u) << "a new file was left";
    EXPECT_EQ(stderrText.linesWith("grown.ini is larger than 1024 KiB"), 1) << stderrText.text();
}

// Lookups go by name, not through every application before, so a file of
// many applications is read in time linear in its size (the desktop test
// times 100,000); what moves in the file is found again after a delete.
TEST_F(ProfileTest, AProfileOfManyApplicationsAndKeysKeepsEveryOneInOrder) {
    const fs::path file = dir_ / "PRVN.INI";
    constexpr int kApps = 10000;
    std::string text;
    // Even numbers get an empty value and odd ones the byte 01, so neighbours differ and a lookup
    // that is off by one gives a wrong answer.
    for (int i = 0; i < kApps; ++i) text += "[A" + std::to_string(i) + "]\nK=hex:" + (i % 2 ? "01" : "") + "\n";
    text += "[A7]\nK=hex:07\n[A7]\nL=hex:08\n";  // a heading again: the later value counts, the key joins
    // The heading is repeated before each key, so 2000 separate sections have to merge into one
    // application.
    for (int i = 0; i < 2000; ++i) text += "[MANY]\nK" + std::to_string(i) + "=hex:02\n";
    // Above the limit the file would be refused for its size and the test would say nothing about
    // lookups.
    ASSERT_LT(text.size(), pm::kMaxProfileBytes);
    WriteFile(file, text);
    const HINI hini = Open(file);
    ASSERT_NE(hini, NULLHANDLE);

    EXPECT_EQ(Query(hini, "A9999", "K"), "\x01");
    EXPECT_EQ(Query(hini, "A0", "K"), "");
    EXPECT_EQ(Query(hini, "A7", "K"), "\x07");
    EXPECT_EQ(Query(hini, "A7", "L"), "\x08");
    EXPECT_EQ(Query(hini, "MANY", "K1999"), "\x02");
    EXPECT_EQ(Query(hini, "A10000", "K"), std::nullopt);

    // Deleting and adding again after it: the lookup follows what moved.
    ASSERT_TRUE(PrfWriteProfileData(hini, "A1", nullptr, nullptr, 0));
    ASSERT_TRUE(PrfWriteProfileData(hini, "MANY", "K0", nullptr, 0));
    ASSERT_TRUE(Write(hini, "A1", "K", "back"));
    ASSERT_TRUE(Write(hini, "MANY", "K1999", "last"));
    // A2 stood right behind the deleted A1. A lookup that kept its old position would now land on
    // A3 and return the byte 01 instead of the empty value.
    EXPECT_EQ(Query(hini, "A2", "K"), "");
    EXPECT_EQ(Query(hini, "MANY", "K1"), "\x02");
    EXPECT_EQ(Query(hini, "MANY", "K0"), std::nullopt);
    EXPECT_EQ(Query(hini, "MANY", "K1999"), "last");
    const std::string written = ReadFile(file);
    EXPECT_LT(written.find("[A0]"), written.find("[A2]"));
    EXPECT_LT(written.find("[MANY]"), written.find("[A1]")) << "an application added again goes last";
    // Changing an existing key keeps its place after K1998. The digits are "last" in hex: 6C 61 73
    // 74.
    EXPECT_LT(written.find("K1998="), written.find("K1999=hex:6C617374"));
}

TEST_F(ProfileTest, AWriteThatWouldMakeTheFileTooLargeToReadIsRefused) {
    const fs::path file = dir_ / "PRVN.INI";
    const HINI hini = Open(file);
    ASSERT_TRUE(Write(hini, "PRVN", "WINPOS", "v"));
    const std::string before = ReadFile(file);
    const StderrCapture stderrText;
    // Each byte takes two hex digits, so half the limit in bytes fills the whole limit with digits
    // alone, and the heading and the key names push it over.
    EXPECT_FALSE(Write(hini, "PRVN", "BIG", std::string(pm::kMaxProfileBytes / 2, 'x')))
        << "written as hex, twice the limit";
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(stderrText.linesWith("would grow larger than 1024 KiB; settings cannot be saved there"), 1)
        << stderrText.text();
    // The refusal concerns that one write and does not stick to the handle: 1000 bytes, 2000
    // digits, still fit and are stored.
    EXPECT_TRUE(Write(hini, "PRVN", "SMALL", std::string(1000, 'x')));
    EXPECT_EQ(Query(hini, "PRVN", "WINPOS"), "v");
}
