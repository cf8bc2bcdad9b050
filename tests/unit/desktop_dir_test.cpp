// SPDX-License-Identifier: GPL-3.0-or-later
// The user's desktop folder, read as xdg-user-dir reads it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "pm/pm.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// Writes small user-dirs.dirs files into a scratch home folder and checks which path
// DosQueryDesktopDir answers. The fixture makes the folder first, then points HOME at it and gives
// XDG_CONFIG_HOME no value; a test sets that variable itself, writes the file and asks. Keep home
// declared above the two variables: members are initialised in declaration order, and HOME is
// built from it.
class DesktopDirTest : public ::testing::Test {
protected:
    ~DesktopDirTest() override { fs::remove_all(home); }

    static fs::path FreshHome() {
        const fs::path folder = fs::temp_directory_path() / ("parvane-desktop-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "cfg");
        return folder;
    }

    // cb goes in as the buffer size and comes back as the length with the closing NUL: for
    // "/srv/desk top", 13 characters, it is 14.
    static std::string Query() {
        char folder[CCHMAX];
        ULONG cb = sizeof folder;
        EXPECT_EQ(DosQueryDesktopDir(folder, &cb), NO_ERROR);
        EXPECT_EQ(cb, std::char_traits<char>::length(folder) + 1);
        return folder;
    }

    static constexpr ULONG CCHMAX = 512;
    fs::path home = FreshHome();

private:
    ScopedEnv homeVariable_{"HOME", home.string()};
    ScopedEnv configVariable_{"XDG_CONFIG_HOME", std::nullopt};
};

TEST_F(DesktopDirTest, TheLastDesktopLineOfUserDirsElseDesktopInTheHomeFolder) {
    struct Case {
        const char* what;
        const char* dirs;  // user-dirs.dirs, or none
        std::string expected;
    };
    const std::string h = home.string();
    // In the last case "desk" is neither absolute nor under $HOME, and $HOME/x has no quotes, so
    // both lines drop out and the default is left.
    const Case cases[] = {
        {"no file", nullptr, h + "/Desktop"},
        {"relative to the home folder", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", h + "/Bureau"},
        {"an absolute path, blanks around the parts", "  XDG_DESKTOP_DIR = \"/srv/desk top\"\n", "/srv/desk top"},
        {"escaped characters", "XDG_DESKTOP_DIR=\"$HOME/say \\\"hi\\\"\"\n", h + "/say \"hi\""},
        {"the home folder itself, no trailing separator", "XDG_DESKTOP_DIR=\"$HOME/\"\n", h},
        {"comments and other folders are not the desktop",
         "# XDG_DESKTOP_DIR=\"$HOME/old\"\nXDG_DOWNLOAD_DIR=\"$HOME/dl\"\n", h + "/Desktop"},
        {"the last line counts", "XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n", h + "/b"},
        {"a value that is no path is skipped", "XDG_DESKTOP_DIR=\"desk\"\nXDG_DESKTOP_DIR=$HOME/x\n", h + "/Desktop"},
    };
    setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(home / "cfg" / "user-dirs.dirs");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Query reads it.
        if (c.dirs) std::ofstream(home / "cfg" / "user-dirs.dirs") << c.dirs;
        EXPECT_EQ(Query(), c.expected);
    }
}

TEST_F(DesktopDirTest, TheConfigFolderDefaultsToDotConfigAndARelativeOneIsIgnored) {
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Query(), (home / "Schreibtisch").string());
    // Had "cfg" been accepted, no file would be found through it and the answer would be Desktop,
    // not Schreibtisch.
    setenv("XDG_CONFIG_HOME", "cfg", 1);
    EXPECT_EQ(Query(), (home / "Schreibtisch").string());
}

TEST_F(DesktopDirTest, ABufferTooSmallGetsTheSizeNeeded) {
    unsetenv("XDG_CONFIG_HOME");
    const std::string expected = (home / "Desktop").string();
    // "old" and its NUL fill the four bytes, so a partial copy of the path would show in the
    // comparison below.
    char folder[4] = "old";
    ULONG cb = sizeof folder;
    EXPECT_EQ(DosQueryDesktopDir(folder, &cb), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(cb, expected.size() + 1);
    EXPECT_STREQ(folder, "old");
    EXPECT_EQ(DosQueryDesktopDir(nullptr, &cb), ERROR_INVALID_PARAMETER);
}

}  // namespace
