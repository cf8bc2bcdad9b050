// SPDX-License-Identifier: GPL-3.0-or-later
// The settings record in PRVN.INI: first run, the two kinds of defaults,
// stored values of the wrong size, switches, the minimised start, the save on
// the way out, and profile files that are not what they should be.

#include <climits>
#include <fstream>
#include <optional>
#include <tuple>
#include <vector>

#include "tests/program/message_recorder.h"
#include "tests/program/program_fixture.h"

namespace {

using Settings = ProgramTest;

TEST_F(Settings, FirstRunCreatesTheFileAndUsesTheOpenedFileDefaults)
{
    struct Case {
        SIZEL screen;
        LONG cx, cy;
    };
    for (const Case& c : {Case{{640, 480}, 480, 320}, Case{{1024, 768}, 768, 512}}) {
        SCOPED_TRACE(std::to_string(c.screen.cx) + "x" + std::to_string(c.screen.cy));
        std::filesystem::remove("PRVN.INI");
        ResetProgramState();
        sim::SimHost desktop(c.screen);
        Snapshot seen;
        SWP swp{};
        bool readOnly = true, wordWrap = true, fileThere = false;
        desktop.then([&] {
            seen = TakeSnapshot();
            fileThere = std::filesystem::is_regular_file("PRVN.INI");
            swp = PositionOf(Frame());
            readOnly = TextPeer().readOnly;
            wordWrap = TextPeer().wordWrap;
            EXPECT_EQ(WinPos.fAddSpacesAtEnd, 1u);
            EXPECT_EQ(WinPos.fCheckFileExists, 0u);
            EXPECT_EQ(swp.fl & SWP_MINIMIZE, 0u);
        });

        EXPECT_EQ(RunProgram(desktop), 0);

        EXPECT_TRUE(fileThere) << "created at start-up";
        EXPECT_EQ(swp.x, 200);
        EXPECT_EQ(swp.y, 150);
        EXPECT_EQ(swp.cx, c.cx);
        EXPECT_EQ(swp.cy, c.cy);
        EXPECT_FALSE(readOnly || wordWrap);
        EXPECT_FALSE(seen.readOnly || seen.wordWrap || seen.append || seen.autoPrompt || seen.minimize ||
                     seen.addSpaces);
        EXPECT_FALSE(seen.fAppend || seen.fAutoPrompt || seen.fSeparator);

        // The save on the way out wrote the record.
        std::optional<std::vector<unsigned char>> stored = StoredValue();
        ASSERT_TRUE(stored.has_value());
        WinPosRecord record = RecordFrom(*stored);
        EXPECT_EQ(record.x, 200);
        EXPECT_EQ(record.cx, c.cx);
        EXPECT_EQ(record.fAddSpacesAtEnd, 1u);
    }
}

TEST_F(Settings, AProfileThatCannotBeOpenedGivesTheSmallDefaultsAndIsNotWritten)
{
    std::filesystem::create_directory("PRVN.INI");
    host.screen = SIZEL{1024, 768};
    SWP swp{};
    host.then([&] {
        swp = PositionOf(Frame());
        EXPECT_EQ(hiniSettings, NULLHANDLE);
        EXPECT_EQ(WinPos.fAddSpacesAtEnd, 1u);
    });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(swp.x, 200);
    EXPECT_EQ(swp.y, 150);
    EXPECT_EQ(swp.cx, 256);
    EXPECT_EQ(swp.cy, 256);
    EXPECT_TRUE(std::filesystem::is_directory("PRVN.INI"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
        << "nothing else was written";
}

TEST_F(Settings, StoredValuesOfAnotherSizeAreIgnoredWhole)
{
    for (std::size_t size : {std::size_t{44}, std::size_t{52}}) {
        SCOPED_TRACE(size);
        ResetProgramState();
        // Every byte set: taken in part, this would turn switches on and move the window.
        StoreValue(std::vector<unsigned char>(size, 0x01));
        Snapshot seen;
        SWP swp{};
        host.then([&] {
            seen = TakeSnapshot();
            swp = PositionOf(Frame());
        });

        EXPECT_EQ(RunProgram(), 0);

        EXPECT_EQ(swp.x, 200);
        EXPECT_EQ(swp.y, 150);
        EXPECT_EQ(swp.cx, 768);
        EXPECT_EQ(swp.cy, 512);
        EXPECT_FALSE(seen.readOnly || seen.wordWrap || seen.append || seen.autoPrompt || seen.minimize ||
                     seen.addSpaces);
        std::optional<std::vector<unsigned char>> stored = StoredValue();
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->size(), 48u) << "the next save replaces it with a record";
    }
}

std::string NoteFrameState(HWND hwnd, ULONG msg, MPARAM, MPARAM)
{
    if (msg != WM_SHOW)
        return "";
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return (swp.fl & SWP_MINIMIZE) ? "minimised" : "normal";
}

// Any non-zero switch is on; the four the menu shows are saved as 1, the
// other four as they stand in memory.
TEST_F(Settings, SwitchesOfSevenAreOnAndAppliedInOrder)
{
    WinPosRecord record{300, 200, 500, 400, 7, 7, 7, 7, 7, 7, 7, 7};
    StoreRecord(record);
    RecordingHost recorder(host);
    recorder.annotate = NoteFrameState;
    Snapshot seen;
    bool readOnly = false, wordWrap = false;
    SWP minimised{}, restored{};
    host.then([&] {
        seen = TakeSnapshot();
        readOnly = TextPeer().readOnly;
        wordWrap = TextPeer().wordWrap;
        minimised = PositionOf(Frame());
        EXPECT_EQ(FramePeer().windowState, SWP_MINIMIZE);
        EXPECT_TRUE(FramePeer().visible);
    });
    host.restoreFrame(IDD_MAIN);
    host.then([&] { restored = PositionOf(Frame()); });

    EXPECT_EQ(RunProgram(recorder), 0);

    EXPECT_TRUE(seen.readOnly && seen.wordWrap && seen.append && seen.autoPrompt && seen.minimize && seen.addSpaces);
    EXPECT_TRUE(readOnly && wordWrap);
    EXPECT_EQ(seen.fAppend, TRUE);
    EXPECT_EQ(seen.fAutoPrompt, TRUE);
    EXPECT_EQ(seen.fSeparator, TRUE);
    EXPECT_TRUE(minimised.fl & SWP_MINIMIZE);
    EXPECT_EQ(restored.x, 300);
    EXPECT_EQ(restored.y, 200);
    EXPECT_EQ(restored.cx, 500);
    EXPECT_EQ(restored.cy, 400);

    // Minimised before it was first shown, and the control set up first.
    EXPECT_TRUE(recorder.matchesLines({MLM_SETREADONLY, MLM_SETWRAP, MLM_SETTEXTLIMIT, WM_SHOW},
                                      {"mle1000:MLM_SETREADONLY", "mle1000:MLM_SETWRAP", "mle1000:MLM_SETTEXTLIMIT",
                                       "dialog256:WM_SHOW normal", "frame256:WM_SHOW minimised"}));

    WinPosRecord saved = RecordFrom(*StoredValue());
    EXPECT_EQ(saved.fReadOnly, 1u);
    EXPECT_EQ(saved.fWordWrap, 1u);
    EXPECT_EQ(saved.fAppend, 1u);
    EXPECT_EQ(saved.fAutoPrompt, 1u);
    EXPECT_EQ(saved.fMinimizeOnStartup, 7u);
    EXPECT_EQ(saved.fAddSpacesAtEnd, 7u);
    EXPECT_EQ(saved.fAddSpacesToAppend, 7u);
    EXPECT_EQ(saved.fCheckFileExists, 7u);
}

TEST_F(Settings, SavingWhileMaximisedOrMinimisedWritesTheNormalGeometry)
{
    for (bool maximise : {true, false}) {
        SCOPED_TRACE(maximise ? "maximised" : "minimised");
        ResetProgramState();
        StoreRecord(WinPosRecord{120, 80, 520, 360, 0, 0, 0, 0, 0, 1, 0, 0});
        SWP during{};
        if (maximise)
            host.maximizeFrame(IDD_MAIN);
        else
            host.minimizeFrame(IDD_MAIN);
        host.then([&] { during = PositionOf(Frame()); });
        host.then([&] { WinSendMsg(Dialog(), WM_SAVEAPPLICATION, MPVOID, MPVOID); });
        SWP afterSave{};
        host.then([&] { afterSave = PositionOf(Frame()); });

        EXPECT_EQ(RunProgram(), 0);

        if (maximise) {
            EXPECT_EQ(during.cx, 1024);
            EXPECT_EQ(during.cy, 768);
        } else {
            EXPECT_TRUE(during.fl & SWP_MINIMIZE);
        }
        EXPECT_EQ(afterSave.fl & (SWP_MINIMIZE | SWP_MAXIMIZE), 0u) << "restored by the save";
        WinPosRecord saved = RecordFrom(*StoredValue());
        EXPECT_EQ(saved.x, 120);
        EXPECT_EQ(saved.y, 80);
        EXPECT_EQ(saved.cx, 520);
        EXPECT_EQ(saved.cy, 360);
    }
}

TEST_F(Settings, MovesAndSizesBetweenRunsSurvive)
{
    host.placeFrame(IDD_MAIN, 50, 60, 700, 500);
    host.chooseMenuItem(IDM_WORDWRAP);
    host.chooseMenuItem(IDM_ADDSPACES);
    EXPECT_EQ(RunProgram(), 0);

    ResetProgramState();
    sim::SimHost second;
    SWP swp{};
    BOOL fSeparator = FALSE;
    second.then([&] {
        swp = PositionOf(Frame());
        fSeparator = fSeparatorActive;
    });
    EXPECT_EQ(RunProgram(second), 0);

    EXPECT_EQ(swp.x, 50);
    EXPECT_EQ(swp.y, 60);
    EXPECT_EQ(swp.cx, 700);
    EXPECT_EQ(swp.cy, 500);
    WinPosRecord saved = RecordFrom(*StoredValue());
    EXPECT_EQ(saved.fWordWrap, 1u);
    EXPECT_EQ(saved.fAddSpacesToAppend, 1u);
    EXPECT_EQ(fSeparator, TRUE) << "the separator switch came back";
}

// A terminating signal ends the program as a close does: the loop takes
// WM_QUIT while the frame exists, the settings are saved once, and the
// program returns 0, also from under an open About dialog.
TEST_F(Settings, AnEndFromOutsideSavesOnceAndEndsNormally)
{
    for (const bool aboutOpen : {false, true}) {
        SCOPED_TRACE(aboutOpen ? "About open" : "nothing open");
        ResetProgramState();
        std::filesystem::remove("PRVN.INI");
        sim::SimHost desktop;
        RecordingHost recorder(desktop);
        desktop.placeFrame(IDD_MAIN, 50, 60, 700, 500);
        desktop.chooseMenuItem(IDM_WORDWRAP);
        if (aboutOpen)
            desktop.openMenu(IDM_ABOUT);
        desktop.then([] { pm::input::EndRequested(); });
        desktop.then([] { ADD_FAILURE() << "the program went on after the end request"; });

        EXPECT_EQ(RunProgram(desktop, recorder), 0);

        EXPECT_EQ(recorder.count("dialog256", WM_SAVEAPPLICATION), 1);
        ASSERT_TRUE(StoredValue().has_value());
        const WinPosRecord saved = RecordFrom(*StoredValue());
        EXPECT_EQ(std::tie(saved.x, saved.y, saved.cx, saved.cy), std::make_tuple(50, 60, 700, 500));
        EXPECT_EQ(saved.fWordWrap, 1u);
    }
}

// When the desktop goes away the windows let go of their peers and the
// settings are saved at once, before the host ends the process.
TEST_F(Settings, ALostDisplaySavesWhatTheWindowsStillKnow)
{
    RecordingHost recorder(host);
    host.placeFrame(IDD_MAIN, 50, 60, 700, 500);
    host.chooseMenuItem(IDM_READONLY);
    std::optional<std::vector<unsigned char>> stored;
    std::size_t peersLeft = 99;
    bool frameKept = false;
    host.then([&] {
        const HWND frame = Frame();
        pm::input::DisplayLost();
        stored = StoredValue();
        peersLeft = host.windows().size();
        frameKept = WinIsWindow(NULLHANDLE, frame) != FALSE;
    });

    EXPECT_EQ(RunProgram(recorder), 0);

    ASSERT_TRUE(stored.has_value());
    const WinPosRecord saved = RecordFrom(*stored);
    EXPECT_EQ(std::tie(saved.x, saved.y, saved.cx, saved.cy), std::make_tuple(50, 60, 700, 500));
    EXPECT_EQ(saved.fReadOnly, 1u);
    EXPECT_EQ(peersLeft, 0u);
    EXPECT_TRUE(frameKept);
}

// A stored size of 0 or less, or a place far off the screen, is applied as
// the record says, but the window stays big enough to see and its top edge
// comes back onto the screen; the next save writes where it really was.
TEST_F(Settings, AStoredRecordOutOfReachStillShowsTheWindowAndIsRepairedByTheNextSave)
{
    struct Case {
        const char* what;
        LONG x, y, cx, cy;
        LONG wantX, wantY, wantCx, wantCy;
    };
    const Case cases[] = {
        {"no size", 200, 150, 0, 0, 200, 150, 128, 64},
        {"a negative size", 200, 150, -40, -1, 200, 150, 128, 64},
        {"far off to the left and above", -5000, 9000, 400, 300, 0, 768 - 300, 400, 300},
        {"far off to the right and below", 9000, -9000, 400, 300, 1024 - 400, 0, 400, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramState();
        StoreRecord(WinPosRecord{c.x, c.y, c.cx, c.cy, 0, 0, 0, 0, 0, 1, 0, 0});
        sim::SimHost desktop;
        SWP shown{};
        bool visible = false;
        desktop.then([&] {
            shown = PositionOf(Frame());
            visible = WinIsWindowVisible(Frame()) != FALSE;
        });

        EXPECT_EQ(RunProgram(desktop), 0);

        EXPECT_TRUE(visible);
        EXPECT_EQ(std::tie(shown.x, shown.y, shown.cx, shown.cy), std::tie(c.wantX, c.wantY, c.wantCx, c.wantCy));
        const WinPosRecord saved = RecordFrom(*StoredValue());
        EXPECT_EQ(std::tie(saved.x, saved.y, saved.cx, saved.cy), std::tie(c.wantX, c.wantY, c.wantCx, c.wantCy));
    }
}

// Whatever the file holds, the program starts, runs and ends normally.
TEST_F(Settings, DamagedProfilesNeverStopTheProgram)
{
    std::string binary(300, '\0');
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 37 + 11);
    const std::vector<std::string> files = {
        "",
        binary,
        "[PRVN]\nWINPOS=hex:C8000000960000",                  // cut off in mid-value
        "[PRVN]\nWINPOS=hex:ZZ\n",                            // not hex
        "WINPOS=hex:00\n[PRVN",                               // key before any application, heading cut off
        "[PRVN]\nWINPOS=hex:" + std::string(96 * 1000, 'A'),  // a huge value
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE("file " + std::to_string(i));
        ResetProgramState();
        std::ofstream("PRVN.INI", std::ios::binary | std::ios::trunc) << files[i];
        sim::SimHost desktop;
        bool running = false;
        desktop.then([&] { running = WinIsWindowVisible(Frame()) != FALSE; });
        EXPECT_EQ(RunProgram(desktop), 0);
        EXPECT_TRUE(running);
    }

    // A record of the right size holding extreme values.
    const std::vector<WinPosRecord> records = {
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, 1, 1, 1, 1, 0, 0, 1, 0},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 0, 0, 1, 1, 0, 1},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {-5000, 9000, -1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        ResetProgramState();
        StoreRecord(records[i]);
        sim::SimHost desktop;
        desktop.then([&] { desktop.doPlaceFrame(Frame(), 10, 10, 300, 200); });
        desktop.then([&] { pm::input::ClipboardChanged(std::string("still capturing")); });
        std::string text;
        desktop.then([&] { text = TextShown(); });
        EXPECT_EQ(RunProgram(desktop), 0);
        EXPECT_NE(text.find("still capturing"), std::string::npos);
    }
}

}  // namespace
