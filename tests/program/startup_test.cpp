// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown of the process: the order of its steps as the windows
// see them, the exit statuses, the start-up failures and the help instance.

#include <cstdlib>

#include "app/entry.h"
#include "pm/queue.h"
#include "res/resources.h"
#include "tests/program/message_recorder.h"
#include "tests/program/program_fixture.h"

namespace {

std::span<const unsigned char> MainIcon()
{
    for (const pm::PointerResource& p : kPrvnResources.pointers)
        if (p.id == IDD_MAIN)
            return p.png;
    return {};
}

std::string Annotate(HWND, ULONG msg, MPARAM mp1, MPARAM)
{
    switch (msg) {
    case WM_WINDOWPOSCHANGED: {
        const SWP& now = static_cast<const SWP*>(mp1)[0];
        return std::to_string(now.x) + "," + std::to_string(now.y) + " " + std::to_string(now.cx) + "x" +
               std::to_string(now.cy);
    }
    case WM_SHOW:
    case MLM_SETTEXTLIMIT:
        return std::to_string(LONGFROMMP(mp1));
    case WM_SETWINDOWPARAMS: {
        const auto* params = static_cast<const WNDPARAMS*>(mp1);
        return params && params->pszText ? "\"" + std::string(params->pszText) + "\"" : "";
    }
    default:
        return "";
    }
}

using StartUp = ProgramTest;

TEST_F(StartUp, RunsItsStepsInOrderAndEndsWithStatusZero)
{
    ClipboardBeforeStart("hello");
    RecordingHost recorder(host);
    recorder.annotate = Annotate;
    bool shownAtFirstStep = false;
    std::string textAtFirstStep;
    host.then([&] {
        shownAtFirstStep = WinIsWindowVisible(Frame()) != FALSE;
        textAtFirstStep = TextShown();
    });
    host.closeFrame(IDD_MAIN);

    EXPECT_EQ(RunProgram(recorder), 0);

    EXPECT_TRUE(shownAtFirstStep);
    EXPECT_EQ(textAtFirstStep, "hello");
    // No help library anywhere: one alarm, before any window exists.
    ASSERT_FALSE(recorder.entries().empty());
    EXPECT_EQ(recorder.entries().front().window, "host");
    EXPECT_EQ(recorder.entries().front().msg, kHostAlarm);
    EXPECT_EQ(host.alarms, std::vector<ULONG>{WA_ERROR});

    EXPECT_TRUE(recorder.matchesLines(
        {WM_INITDLG, WM_WINDOWPOSCHANGED, WM_SHOW, MLM_SETTEXTLIMIT, WM_SETWINDOWPARAMS, UM_FOCUSPASTE, MLM_PASTE,
         WM_DRAWCLIPBOARD, WM_CLOSE, WM_SAVEAPPLICATION, WM_DESTROY, kHostAlarm, kHostStop},
        {
            "host:alarm 2",
            "dialog256:WM_INITDLG",
            // placed by the layout manager around the dialog (684 x 262 plus border,
            // title bar and menu) at the shell's position, then by the settings;
            // the frame places its menu and client each time
            "frame256:WM_WINDOWPOSCHANGED 20,236 692x310",
            "menu32773:WM_WINDOWPOSCHANGED 4,266 684x20",
            "dialog256:WM_WINDOWPOSCHANGED 4,4 684x262",
            "frame256:WM_WINDOWPOSCHANGED 200,150 768x512",
            "menu32773:WM_WINDOWPOSCHANGED 4,468 760x20",
            "dialog256:WM_WINDOWPOSCHANGED 4,4 760x464",
            "mle1000:WM_WINDOWPOSCHANGED 0,0 760x467",
            "mle1000:MLM_SETTEXTLIMIT 64000",
            "mle1000:WM_SETWINDOWPARAMS \"\"",
            "dialog256:UM_FOCUSPASTE",
            // the first paste empties the text before and after it makes the
            // dialog the viewer, the clipboard holding text; the program's
            // subclass does so before the paste reaches the recorded procedure.
            // Made the viewer, the dialog is told of the clipboard at once and
            // captures it (emptied twice, pasted) inside the first paste.
            "mle1000:WM_SETWINDOWPARAMS \"\"",
            "dialog256:WM_DRAWCLIPBOARD",
            "mle1000:WM_SETWINDOWPARAMS \"\"",
            "mle1000:WM_SETWINDOWPARAMS \"\"",
            "mle1000:MLM_PASTE",
            "mle1000:WM_SETWINDOWPARAMS \"\"",
            "mle1000:MLM_PASTE",
            "dialog256:WM_SHOW 1",
            "frame256:WM_SHOW 1",
            "dialog256:WM_CLOSE",
            "dialog256:WM_SAVEAPPLICATION",
            // children go before their parents
            "mle1000:WM_DESTROY",
            "dialog256:WM_DESTROY",
            "menu32773:WM_DESTROY",
            "frame256:WM_DESTROY",
            "host:stop",
        }));
    EXPECT_EQ(ulBootDrive, 3u);
}

// The help instance goes before the frame, the frame before the queue.
HWND g_hwndHelp = NULLHANDLE;
std::string NoteShutdownState(HWND, ULONG msg, MPARAM, MPARAM)
{
    if (msg != WM_DESTROY)
        return "";
    std::string note = WinIsWindow(NULLHANDLE, g_hwndHelp) ? "help" : "no-help";
    note += pm::CurrentQueue() != NULLHANDLE ? " queue" : " no-queue";
    return note;
}

TEST_F(StartUp, ShutdownDestroysHelpThenFrameThenQueue)
{
    InstallHelpLibrary();
    RecordingHost recorder(host);
    recorder.annotate = NoteShutdownState;
    host.then([&] {
        ASSERT_NE(pWindowData, nullptr);
        g_hwndHelp = pWindowData->hwndHelp;
        EXPECT_NE(g_hwndHelp, NULLHANDLE);
    });
    host.closeFrame(IDD_MAIN);

    EXPECT_EQ(RunProgram(recorder), 0);

    EXPECT_TRUE(host.alarms.empty());
    EXPECT_TRUE(recorder.matchesLines(
        {WM_DESTROY, kHostStop},
        {"mle1000:WM_DESTROY no-help queue", "dialog256:WM_DESTROY no-help queue", "menu32773:WM_DESTROY no-help queue",
         "frame256:WM_DESTROY no-help queue", "host:stop"}));
    g_hwndHelp = NULLHANDLE;
}

TEST_F(StartUp, WithoutADesktopNothingIsShownAndTheStatusIsOne)
{
    host.desktopAvailable = false;
    RecordingHost recorder(host);

    EXPECT_EQ(RunProgram(recorder), 1);

    EXPECT_EQ(recorder.peersCreated, 0);
    EXPECT_TRUE(host.alarms.empty());
    EXPECT_EQ(host.stepsRun, 0);
}

TEST_F(StartUp, WithoutAMessageQueueTheWindowSystemIsReleasedAndTheStatusIsOne)
{
    RecordingHost recorder(host);
    sim::ScopedHost installed(recorder);
    // The thread already has its one queue, so the program cannot make one.
    HAB hab = WinInitialize(0);
    ASSERT_NE(WinCreateMsgQueue(hab, 0), NULLHANDLE);

    EXPECT_EQ(PrvnMain(), 1);

    EXPECT_EQ(recorder.peersCreated, 0);
    EXPECT_EQ(host.stops, 1) << "WinTerminate";
    EXPECT_TRUE(host.alarms.empty());
}

// The desktop cannot make the frame's native window, so its creation fails.
TEST_F(StartUp, WithoutTheMainFrameTheQueueAndWindowSystemAreReleasedAndTheStatusIsOne)
{
    RecordingHost recorder(host);
    recorder.refuseTopLevelId = IDD_MAIN;

    EXPECT_EQ(RunProgram(recorder), 1);

    EXPECT_EQ(host.stepsRun, 0) << "no message loop ran";
    EXPECT_EQ(host.stops, 1) << "WinTerminate";
    EXPECT_TRUE(recorder.lines({WM_SHOW}).empty());
}

TEST_F(StartUp, MissingHelpLibrarySoundsOneAlarmAndHelpRequestsGoNowhere)
{
    host.openMenu(IDM_HELP);
    host.pressF1(IDM_HELP);
    host.pressF1();
    bool running = false;
    host.then([&] { running = WinIsWindowVisible(Frame()) != FALSE && pWindowData->hwndHelp == NULLHANDLE; });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(running);
    EXPECT_EQ(host.alarms, std::vector<ULONG>{WA_ERROR});
    EXPECT_TRUE(host.helpShown.empty());
}

TEST_F(StartUp, HelpLibraryServesTheHelpItemF1AndExtendedHelp)
{
    InstallHelpLibrary();
    host.openMenu(IDM_HELP);
    host.pressF1(IDM_HELP);
    host.pressF1();

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(host.alarms.empty());
    ASSERT_EQ(host.helpShown.size(), 3u);
    EXPECT_EQ(host.helpShown[0].panel.id, 1) << "the contents panel";
    EXPECT_EQ(host.helpShown[1].panel.id, IDH_MAIN);
    EXPECT_EQ(host.helpShown[2].panel.id, IDH_MAIN);
    for (const sim::ShownHelp& shown : host.helpShown) {
        EXPECT_EQ(shown.windowTitle, "Parvane ver. 1.01");
        EXPECT_EQ(shown.icon.png.data(), MainIcon().data()) << "the main window's icon";
    }
}

// Enter and Esc in the dialog, and every id outside the commands, leave the
// main dialog in place.
TEST_F(StartUp, CommandsOutsideTheMenuNeverDismissTheMainDialog)
{
    ClipboardBeforeStart("kept");
    host.pressEnter();
    host.pressEsc();
    for (USHORT id :
         {DID_OK, DID_CANCEL, USHORT{0}, USHORT{256}, USHORT{259}, USHORT{260}, USHORT{266}, USHORT{272}, USHORT{1000}})
        SendToDialog(WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    bool intact = false;
    host.then([&] { intact = Dialog() != NULLHANDLE && WinIsWindowVisible(Dialog()) && TextShown() == "kept"; });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(intact);
    EXPECT_EQ(host.quitsPosted, 1) << "only the end of the script ended the program";
}

TEST_F(StartUp, TheCloseButtonEndsTheLoopWithStatusZero)
{
    host.closeFrame(IDD_MAIN);
    host.then([] { ADD_FAILURE() << "the loop went on after the close"; });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(host.quitsPosted, 0);
    EXPECT_EQ(host.pendingSteps(), 1u);
}

// The window tree the user sees: a top-level frame with title bar, system
// menu, menu 256, sizing border, min/max buttons, a task-list entry and icon
// 256, no accelerators and no shell position; the main dialog as its client;
// the text control owned by the dialog, which makes the dialog the viewer.
TEST_F(StartUp, BuildsTheMainFrameAroundTheDialogAndTheTextControl)
{
    host.then([&] {
        const sim::SimPeer& frame = FramePeer();
        EXPECT_EQ(frame.peerSpec.windowClass, WC_FRAME);
        EXPECT_EQ(frame.peerSpec.id, IDD_MAIN);
        EXPECT_EQ(frame.peerSpec.text, "Parvane ver. 1.01");
        EXPECT_EQ(frame.peerSpec.style & WS_VISIBLE, 0u) << "shown only once the dialog is ready";
        EXPECT_EQ(frame.peerSpec.frameFlags, 0x583Fu) << std::hex << frame.peerSpec.frameFlags;
        EXPECT_EQ(WinQueryWindow(Frame(), QW_OWNER), HWND_DESKTOP);
        ASSERT_TRUE(frame.icon.has_value());
        EXPECT_FALSE(frame.icon->png.empty()) << "the program's icon, not the host's default";
        EXPECT_NE(WinWindowFromID(Frame(), FID_MENU), NULLHANDLE);
        // The menu's switches are checkable for a screen reader, also while off.
        const sim::SimPeer* menu = host.peer(WinWindowFromID(Frame(), FID_MENU));
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->menu.size(), 4u);
        for (const pm::MenuItem& bar : menu->menu)
            for (const pm::MenuItem& item : bar.submenu)
                EXPECT_EQ(item.checkable, bar.id == IDM_SETTINGS) << item.text;

        EXPECT_EQ(WinQueryWindow(Dialog(), QW_PARENT), Frame());
        EXPECT_EQ(WinQueryWindow(Dialog(), QW_OWNER), Frame());
        EXPECT_EQ(WinQueryWindow(Text(), QW_OWNER), Dialog());
        EXPECT_EQ(WinQueryClipbrdViewer(NULLHANDLE), Dialog());
    });

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(host.stepsRun, 1);
}

// The frame is asked first: what it translates counts as translated (1);
// what it leaves goes to the dialog's default processing.
MRESULT g_frameAnswer = nullptr;
std::vector<std::pair<MPARAM, MPARAM>> g_frameAsked;
PFNWP g_framePrevious = nullptr;
MRESULT FrameTranslatingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_TRANSLATEACCEL)
        return g_framePrevious(hwnd, msg, mp1, mp2);
    g_frameAsked.emplace_back(mp1, mp2);
    return g_frameAnswer;
}

TEST_F(StartUp, TranslateAccelAsksTheFrameFirst)
{
    struct Case {
        ULONG frameAnswer, result;
    };
    QMSG qmsg{};
    host.then([&] {
        g_frameAsked.clear();
        g_framePrevious = WinSubclassWindow(Frame(), FrameTranslatingProc);
        for (Case c : {Case{7, 1}, Case{0, 0}}) {
            g_frameAnswer = MRFROMLONG(c.frameAnswer);
            MRESULT result = WinSendMsg(Dialog(), WM_TRANSLATEACCEL, MPFROMP(&qmsg), MPFROMLONG(5));
            EXPECT_EQ(LONGFROMMR(result), c.result) << "the frame answered " << c.frameAnswer;
        }
        WinSubclassWindow(Frame(), g_framePrevious);
    });

    EXPECT_EQ(RunProgram(), 0);

    ASSERT_EQ(g_frameAsked.size(), 2u);
    for (const auto& [mp1, mp2] : g_frameAsked) {
        EXPECT_EQ(mp1, MPFROMP(&qmsg));
        EXPECT_EQ(mp2, MPFROMLONG(5));
    }
}

// A frame's client given as owner stands for its frame; the desktop stands for itself.
TEST_F(StartUp, CreateMainWindowTakesTheFrameOfAClientOwner)
{
    sim::ScopedHost installed(host);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);

    FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR, 0, 0};
    HWND hwndOwnerFrame =
        WinCreateWindow(HWND_DESKTOP, WC_FRAME, "owner", 0, 0, 0, 100, 100, NULLHANDLE, HWND_TOP, 500, &fcd, nullptr);
    HWND hwndClient = WinCreateWindow(hwndOwnerFrame, WC_STATIC, "", 0, 0, 0, 10, 10, hwndOwnerFrame, HWND_TOP,
                                      FID_CLIENT, nullptr, nullptr);

    HWND hwndOwned = CreateMainWindow(hwndClient, std::calloc(1, sizeof(WindowData)));
    ASSERT_NE(hwndOwned, NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(hwndOwned, QW_OWNER), hwndOwnerFrame);
    EXPECT_EQ(WinQueryWindowUShort(hwndOwned, QWS_ID), IDD_MAIN);
    EXPECT_TRUE(WinIsWindowVisible(hwndOwned));
    EXPECT_NE(WinWindowFromID(hwndOwned, FID_CLIENT), NULLHANDLE) << "the main dialog is its client";
    WinDestroyWindow(hwndOwned);

    HWND hwndTop = CreateMainWindow(HWND_DESKTOP, std::calloc(1, sizeof(WindowData)));
    ASSERT_NE(hwndTop, NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(hwndTop, QW_OWNER), HWND_DESKTOP);
    WinDestroyWindow(hwndTop);

    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

// The text control is one unit taller than the dialog, so whatever the
// window manager does with the frame, it covers the whole client area.
TEST_F(StartUp, TheTextControlCoversTheClientAreaAtEverySize)
{
    struct Seen {
        SWP dialog, text;
    };
    std::vector<Seen> seen;
    auto look = [&] { seen.push_back({PositionOf(Dialog()), PositionOf(Text())}); };
    host.then(look);
    for (SIZEL size : {SIZEL{300, 200}, SIZEL{1000, 700}, SIZEL{61, 57}, SIZEL{768, 512}}) {
        host.placeFrame(IDD_MAIN, 10, 10, size.cx, size.cy);
        host.then(look);
    }
    host.maximizeFrame(IDD_MAIN);
    host.then(look);

    EXPECT_EQ(RunProgram(), 0);

    ASSERT_EQ(seen.size(), 6u);
    for (const Seen& s : seen) {
        SCOPED_TRACE(std::to_string(s.dialog.cx) + "x" + std::to_string(s.dialog.cy));
        EXPECT_EQ(s.text.x, 0);
        EXPECT_EQ(s.text.y, 0);
        EXPECT_EQ(s.text.cx, s.dialog.cx);
        EXPECT_GE(s.text.cy, s.dialog.cy);
        EXPECT_LE(s.text.cy, s.dialog.cy + s.dialog.cy / 131 + 1);
    }
    EXPECT_EQ(seen[5].dialog.cx, 1024 - 8) << "maximised: the whole screen less the border";
}

}  // namespace
