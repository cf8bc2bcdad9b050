// SPDX-License-Identifier: GPL-3.0-or-later
// The help manager and its library format.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "pm/help_library.h"
#include "tests/unit/layer_fixture.h"
#include "tests/unit/stderr_capture.h"

namespace {

// Checks the help library parser on its own, then the help manager with windows, messages and help
// keys on the simulated desktop. The fixture binds a module with one help table and builds a frame
// whose id is in it; tests write library files into a temporary folder and point the host's search
// folders at it. A help instance finds its library when it is created and serves a frame only once
// associated with it. What the user would see is read from the host's list of shown panels.
constexpr USHORT kMainId = 256, kAboutId = 257, kHelpItem = 266, kMainPanel = 2050;

// Mixes CRLF and LF line ends, a comment line, and blank lines before, between and after
// paragraphs, so one text covers the parser's line handling.
const char kLibrary[] =
    "# Parvane help\r\n"
    ".title Parvane Help\r\n"
    ".panel 1 Contents\r\n"
    "Start here.\r\n"
    ".panel 2050 Parvane\r\n"
    "\n"
    "First paragraph\n"
    "goes on.\n"
    "\n"
    "Second paragraph.\n"
    "\n";

TEST(HelpLibraryTest, PanelsTitlesAndParagraphs) {
    const std::optional<pm::HelpLibrary> library = pm::ParseHelpLibrary(kLibrary);
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(library->title, "Parvane Help");
    ASSERT_EQ(library->panels.size(), 2u);
    EXPECT_EQ(library->contents()->id, 1);
    // The carriage return is gone from the text as well as the line feed.
    EXPECT_EQ(library->contents()->text, "Start here.");
    const pm::HelpPanel* panel = library->find(kMainPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title, "Parvane");
    // Blank lines around the text are dropped, the one between the paragraphs stays, and a line
    // break inside a paragraph is kept.
    EXPECT_EQ(panel->text, "First paragraph\ngoes on.\n\nSecond paragraph.");
    EXPECT_EQ(library->find(3), nullptr);
}

TEST(HelpLibraryTest, TextsThatAreNoLibrary) {
    // The first two have no panel at all, and 70000 does not fit a 16-bit id. In the last, one
    // broken panel header rejects the whole text although the panel before it is good.
    for (const char* text : {"", "# only comments\n.title T\n", ".panel x Bad id\n", ".panel 70000 Too big\n",
                             ".panel 1 Fine\ntext\n.panel Broken\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(pm::ParseHelpLibrary(text).has_value());
    }
}

// Each entry gives a window id, its subtable's id and the panel for extended help; 0 in the last
// place means there is none.
const pm::HelpTableEntry kHelpTable[] = {{kMainId, kMainId, kMainPanel}, {kAboutId, kAboutId, 0}};
const pm::HelpSubtableEntry kMainSubtable[] = {{kHelpItem, kMainPanel}};
const pm::HelpTableResource kHelpTables[] = {{1, kHelpTable}};
// The second subtable is empty, so no item in that window has a panel of its own.
const pm::HelpSubtableResource kHelpSubtables[] = {{kMainId, kMainSubtable}, {kAboutId, {}}};

pm::ResourceModule HelpModule() {
    pm::ResourceModule module;
    module.helpTables = kHelpTables;
    module.helpSubtables = kHelpSubtables;
    return module;
}
// Lives as long as the program because the fixture binds it by address. It has to stay below the
// tables it names, which are initialised in order.
const pm::ResourceModule kModule = HelpModule();

class HelpTest : public LayerTest {
protected:
    HelpTest() {
        pm::BindResources(&kModule);
        // The name has only the process id, so tests in one process use the same folder in turn;
        // the destructor removes it so that no library carries over.
        folder = std::filesystem::temp_directory_path() / ("help_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The id is the one in the help table, and that is how help keys find this frame's entry.
        frame = CreateFrame(FCF_TITLEBAR, kMainId, WS_VISIBLE);
        focus = CreateChild(frame, FID_CLIENT);
        WinSetFocus(HWND_DESKTOP, focus);
    }
    ~HelpTest() override { std::filesystem::remove_all(folder); }

    void WriteLibrary(const std::filesystem::path& where, const std::string& text) {
        std::filesystem::create_directories(where);
        std::ofstream(where / "PRVN.HLP", std::ios::binary) << text;
    }

    // Fills the caller's structure, since the call reports trouble through its ulReturnCode and
    // not through the handle. The instance is not associated with a frame yet.
    HWND CreateInstance(HELPINIT& init) {
        init =
            HELPINIT{sizeof(HELPINIT), 0, nullptr, PHELPTABLEFROMID(1), 0, 0, 0, 0, "Parvane ver. 1.01", 0, "PRVN.HLP"};
        return WinCreateHelpInstance(NULLHANDLE, &init);
    }

    std::vector<USHORT> PanelsShown() const {
        std::vector<USHORT> ids;
        for (const sim::ShownHelp& shown : sim.helpShown) ids.push_back(shown.panel.id);
        return ids;
    }

    std::filesystem::path folder;
    HWND frame, focus;
};

TEST_F(HelpTest, ALoadedLibraryShowsContentsPanelsAndHelpForKeys) {
    WriteLibrary(folder, kLibrary);
    // The first folder does not exist; the search has to go on to the next without reporting an
    // error.
    sim.helpFolders = {(folder / "missing").string(), folder.string()};
    HELPINIT init{};
    const HWND help = CreateInstance(init);
    ASSERT_NE(help, NULLHANDLE);
    EXPECT_EQ(init.ulReturnCode, 0u);
    EXPECT_TRUE(WinAssociateHelpInstance(help, frame));

    WinSendMsg(help, HM_HELP_CONTENTS, MPVOID, MPVOID);
    ASSERT_EQ(sim.helpShown.size(), 1u);
    EXPECT_EQ(sim.helpShown[0].windowTitle, "Parvane ver. 1.01");
    EXPECT_EQ(sim.helpShown[0].panel.id, 1);

    WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(kMainPanel), MPVOID);
    WinSendMsg(help, HM_EXT_HELP, MPVOID, MPVOID);
    pm::input::HelpKey(focus, kHelpItem);  // the item's panel from the frame's subtable
    pm::input::HelpKey(focus, 0);          // the frame's extended help
    pm::input::HelpKey(focus, 999);        // no such item: extended help too
    // The contents panel first, then one panel for each of the five requests. All five lead to
    // 2050, so a request that showed nothing would shorten the list.
    EXPECT_EQ(PanelsShown(), (std::vector<USHORT>{1, kMainPanel, kMainPanel, kMainPanel, kMainPanel, kMainPanel}));
    // A nonzero answer is the failure here.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(3), MPVOID)), 1u);  // no such panel
}

TEST_F(HelpTest, AnOwnedDialogUsesItsOwnersInstanceWithItsOwnTableEntry) {
    WriteLibrary(folder, kLibrary);
    sim.helpFolders = {folder.string()};
    HELPINIT init{};
    const HWND help = CreateInstance(init);
    WinAssociateHelpInstance(help, frame);
    // Has no instance associated with it, so help has to be found through its owner, the main
    // frame.
    const HWND about = CreateFrame(FCF_DLGBORDER, kAboutId, WS_VISIBLE, frame);
    const HWND button = CreateChild(about, 1);
    // The instance comes from the owner but the table entry from the dialog itself. Falling back
    // to the owner's entry would show panel 2050.
    pm::input::HelpKey(button, 0);  // entry 257 has no extended help panel
    EXPECT_TRUE(sim.helpShown.empty());
    const HWND ownedLikeMain = CreateFrame(0, kMainId, WS_VISIBLE, about);
    pm::input::HelpKey(CreateChild(ownedLikeMain, 1), 0);  // found through two owners
    EXPECT_EQ(PanelsShown(), std::vector<USHORT>{kMainPanel});
    sim.helpShown.clear();
    // Owned by the desktop, so there is no chain of owners that leads to the instance.
    const HWND unrelated = CreateFrame(0, 300, WS_VISIBLE);
    pm::input::HelpKey(CreateChild(unrelated, 1), 0);
    EXPECT_TRUE(sim.helpShown.empty());
}

TEST_F(HelpTest, DissociatingOrDestroyingEndsHelpForTheFrame) {
    WriteLibrary(folder, kLibrary);
    sim.helpFolders = {folder.string()};
    HELPINIT init{};
    const HWND help = CreateInstance(init);
    WinAssociateHelpInstance(help, frame);
    EXPECT_TRUE(WinAssociateHelpInstance(NULLHANDLE, frame));
    pm::input::HelpKey(focus, 0);
    // Associated again so that the instance is destroyed while the frame still uses it; the key
    // after that must not reach it.
    WinAssociateHelpInstance(help, frame);
    EXPECT_TRUE(WinDestroyHelpInstance(help));
    EXPECT_FALSE(WinDestroyHelpInstance(help));
    pm::input::HelpKey(focus, 0);
    // Covers both keys: the one after dissociating and the one after destroying.
    EXPECT_TRUE(sim.helpShown.empty());
    EXPECT_FALSE(WinDestroyHelpInstance(frame));  // not a help instance
}

TEST_F(HelpTest, AMissingLibraryIsReportedAndTheInstanceStillMade) {
    sim.helpFolders = {folder.string()};
    HELPINIT init{};
    const HWND help = CreateInstance(init);
    // The handle alone does not tell success: the code in the structure has to be read as well.
    EXPECT_NE(help, NULLHANDLE);
    EXPECT_EQ(init.ulReturnCode, HMERR_LOAD_HLP_LIB);
    WinAssociateHelpInstance(help, frame);
    // Requests to an instance without a library are ignored, by message and by key alike.
    WinSendMsg(help, HM_HELP_CONTENTS, MPVOID, MPVOID);
    pm::input::HelpKey(focus, kHelpItem);
    EXPECT_TRUE(sim.helpShown.empty());
    EXPECT_TRUE(WinDestroyHelpInstance(help));
}

TEST_F(HelpTest, TheFirstFolderWithAReadableLibraryWins) {
    // Exists and can be read but holds no panel, so it counts as no library and the search goes
    // on.
    WriteLibrary(folder / "a", "not a library\n");
    WriteLibrary(folder / "b", ".panel 7 From b\nb\n");
    WriteLibrary(folder / "c", ".panel 8 From c\nc\n");
    sim.helpFolders = {(folder / "a").string(), (folder / "b").string(), (folder / "c").string()};
    HELPINIT init{};
    const HWND help = CreateInstance(init);
    WinSendMsg(help, HM_HELP_CONTENTS, MPVOID, MPVOID);
    // Folder b has no panel 1, so its contents are its first panel. Panel 8 would mean that a
    // later folder had won.
    EXPECT_EQ(PanelsShown(), std::vector<USHORT>{7});
}

TEST_F(HelpTest, AFileTooLargeForALibraryIsPassedOverAndSaidSo) {
    const std::string header = ".panel 5 Large\n";
    const std::size_t cap = pm::kMaxHelpLibraryBytes;
    // Header and filler together are exactly the limit, which is still accepted; the next file is
    // one byte longer.
    WriteLibrary(folder / "at-cap", header + std::string(cap - header.size(), 'x'));
    WriteLibrary(folder / "over", header + std::string(cap - header.size() + 1, 'x'));
    WriteLibrary(folder / "huge", ".panel 6 Huge\n");
    // 200 MiB in size but almost nothing on disk.
    std::filesystem::resize_file(folder / "huge" / "PRVN.HLP", 200u << 20);  // one paragraph, sparse
    WriteLibrary(folder / "small", ".panel 7 Small\nsmall\n");
    struct Case {
        const char* first;  // folder searched before "small"
        USHORT shown;
        int warnings;
    };
    for (const Case& c : {Case{"at-cap", 5, 0}, Case{"over", 7, 1}, Case{"huge", 7, 1}}) {
        SCOPED_TRACE(c.first);
        sim.helpShown.clear();
        sim.helpFolders = {(folder / c.first).string(), (folder / "small").string()};
        // In place before the instance is made, since the library is looked for and the warning
        // written at that point.
        const StderrCapture stderrText;
        HELPINIT init{};
        const HWND help = CreateInstance(init);
        // Passing over a large file is no failure as long as a later folder has a library.
        EXPECT_EQ(init.ulReturnCode, 0u);
        WinSendMsg(help, HM_HELP_CONTENTS, MPVOID, MPVOID);
        EXPECT_EQ(PanelsShown(), std::vector<USHORT>{c.shown});
        const std::string path = (folder / c.first / "PRVN.HLP").string();
        EXPECT_EQ(stderrText.linesWith(path + " is larger than 512 KiB"), c.warnings) << stderrText.text();
        WinDestroyHelpInstance(help);
    }
}

TEST_F(HelpTest, AHelpTableNotInTheResourcesIsReported) {
    WriteLibrary(folder, kLibrary);
    sim.helpFolders = {folder.string()};
    // Table 9 is not among the bound ones, which hold only table 1. The library itself is fine, so
    // the code can only be about the table.
    HELPINIT init{sizeof(HELPINIT), 0, nullptr, PHELPTABLEFROMID(9), 0, 0, 0, 0, "T", 0, "PRVN.HLP"};
    EXPECT_NE(WinCreateHelpInstance(NULLHANDLE, &init), NULLHANDLE);
    EXPECT_EQ(init.ulReturnCode, HMERR_NO_HELP_TABLE);
}

}  // namespace
