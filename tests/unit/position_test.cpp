// SPDX-License-Identifier: GPL-3.0-or-later
// Positions: WM_WINDOWPOSCHANGED, the frame sizing its controls, the frame
// rectangle, minimise and maximise, and the window manager's reports.
#include <vector>

#include "tests/unit/layer_fixture.h"
#include "tests/support/message_log.h"

namespace {

// Keeps the (new, old) pair of every WM_WINDOWPOSCHANGED a window receives.
struct PositionChange {
    // The state after the change; a move alone still carries the current size here.
    SWP now;
    // The state before the change, taken from the second element of the message's SWP pair.
    SWP before;
};
// File-wide because a window procedure gets no pointer to the test. The fixture's constructor
// empties it, so records from one test do not reach the next.
std::vector<PositionChange> g_changes;
// The procedure RecordPositions passes messages on to. There is a single slot, so only one window
// at a time can be recorded: a second RecordChangesOf would replace the procedure the first window
// still needs.
PFNWP g_recordedPrevious = nullptr;

// Sees each message before the window's former procedure does. The message's mp1 points to two
// SWPs, new then old, and both are copied so that the test can look at them after the call has
// returned. The pair is stored before forwarding, so a change made while the message is being
// handled is listed after the one that caused it.
MRESULT RecordPositions(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_WINDOWPOSCHANGED) {
        const auto* swp = static_cast<const SWP*>(mp1);
        g_changes.push_back(PositionChange{swp[0], swp[1]});
    }
    return g_recordedPrevious(hwnd, msg, mp1, mp2);
}

class PositionTest : public LayerTest {
protected:
    PositionTest() { g_changes.clear(); }
    void RecordChangesOf(HWND hwnd) { g_recordedPrevious = WinSubclassWindow(hwnd, RecordPositions); }

    // Turns origin and size into edges, in the order left, bottom, right, top, with y growing
    // upwards. An SWP at (4, 4) sized 292 x 192 gives {4, 4, 296, 196}.
    static RECTL RectOf(const SWP& swp) { return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy}; }
    MessageLog log;
};

void ExpectGeometry(const SWP& swp, LONG x, LONG y, LONG cx, LONG cy) {
    EXPECT_EQ(swp.x, x);
    EXPECT_EQ(swp.y, y);
    EXPECT_EQ(swp.cx, cx);
    EXPECT_EQ(swp.cy, cy);
}

// The first call moves and sizes, the second only moves, the third repeats what already holds.
// That should leave two position messages and a single WM_SIZE, which follows the position message
// that changed the size.
TEST_F(PositionTest, ChangesCarryTheNewAndTheOldPositionAndSizeReachesPlainWindowsAsWmSize) {
    const HWND parent = CreateFrame(0);
    WinSetWindowPos(parent, NULLHANDLE, 0, 0, 500, 400, SWP_MOVE | SWP_SIZE);
    const HWND child = CreateChild(parent, 1, 10, 20, 100, 50);
    log.watch(child, "child");
    RecordChangesOf(child);

    WinSetWindowPos(child, NULLHANDLE, 15, 25, 120, 60, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(child, NULLHANDLE, 30, 40, 0, 0, SWP_MOVE);
    WinSetWindowPos(child, NULLHANDLE, 30, 40, 120, 60, SWP_MOVE | SWP_SIZE);  // no change: no message

    // An assertion that stops the test, because the lines below index both entries.
    ASSERT_EQ(g_changes.size(), 2u);
    ExpectGeometry(g_changes[0].now, 15, 25, 120, 60);
    ExpectGeometry(g_changes[0].before, 10, 20, 100, 50);
    EXPECT_EQ(g_changes[0].now.fl & (SWP_MOVE | SWP_SIZE), SWP_MOVE | SWP_SIZE);
    // The second call passed 0 x 0 without SWP_SIZE; the message still reports the real size, 120
    // x 60, and its flags name only the move.
    ExpectGeometry(g_changes[1].now, 30, 40, 120, 60);
    EXPECT_EQ(g_changes[1].now.fl & (SWP_MOVE | SWP_SIZE), SWP_MOVE);
    EXPECT_TRUE(log.matches(
        {{"child", WM_WINDOWPOSCHANGED}, {"child", WM_SIZE, MAKELONG(100, 50)}, {"child", WM_WINDOWPOSCHANGED}}));
    // WM_SIZE carries the old size in mp1, checked above as 100 x 50, and the new one in mp2.
    EXPECT_EQ(LONGFROMMP(log.entries()[1].mp2), MAKELONG(120, 60));
}

struct FrameCase {
    const char* name;
    ULONG flags;
    // Kept apart from the flags because a dialog border can be asked for either way, and both must
    // give the same client.
    ULONG style;
    // Edges, not a size: left, bottom, right, top. With a title bar and a size border the top is
    // 200 - 4 - 20 = 176, while the bottom stays at 4.
    RECTL client;  // in the frame, for a 300 x 200 frame
};

// Sim values: size border 4, dialog frame 3, title bar 20, menu 20.
const FrameCase kFrameCases[] = {
    {"no border", 0, 0, {0, 0, 300, 200}},
    {"size border", FCF_SIZEBORDER, 0, {4, 4, 296, 196}},
    {"dialog border flag", FCF_DLGBORDER, 0, {3, 3, 297, 197}},
    {"dialog border style", 0, FS_DLGBORDER, {3, 3, 297, 197}},
    {"title bar and size border", FCF_TITLEBAR | FCF_SIZEBORDER, 0, {4, 4, 296, 176}},
    {"size border wins over dialog border", FCF_SIZEBORDER | FCF_DLGBORDER, 0, {4, 4, 296, 196}},
};

TEST_F(PositionTest, TheFrameGivesItsClientWhatBorderAndTitleBarLeave) {
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.name);
        const HWND frame = CreateFrame(c.flags, 1, c.style);
        const HWND client = CreateChild(frame, FID_CLIENT);
        WinSetWindowPos(frame, NULLHANDLE, 50, 60, 300, 200, SWP_MOVE | SWP_SIZE);
        const RECTL got = RectOf(PosOf(client));
        EXPECT_EQ(got.xLeft, c.client.xLeft);
        EXPECT_EQ(got.yBottom, c.client.yBottom);
        EXPECT_EQ(got.xRight, c.client.xRight);
        EXPECT_EQ(got.yTop, c.client.yTop);

        // The frame rectangle computed both ways agrees with the sizing.
        RECTL rect{0, 0, 300, 200};
        // TRUE goes from the frame's rectangle to the client's. The same variable then goes back
        // through FALSE, which must undo the first step and return to 300 x 200.
        WinCalcFrameRect(frame, &rect, TRUE);
        EXPECT_EQ(rect.xLeft, c.client.xLeft);
        EXPECT_EQ(rect.yTop, c.client.yTop);
        WinCalcFrameRect(frame, &rect, FALSE);
        EXPECT_EQ(rect.xRight, 300);
        EXPECT_EQ(rect.yTop, 200);

        POINTL border{};
        // The border size is the client's inset on the left and at the bottom. The top would not
        // do for the comparison, as the title bar takes its height there too.
        EXPECT_TRUE(LONGFROMMR(WinSendMsg(frame, WM_QUERYBORDERSIZE, &border, MPVOID)));
        EXPECT_EQ(border.x, c.client.xLeft);
        EXPECT_EQ(border.y, c.client.yBottom);
        WinDestroyWindow(frame);
    }
}

const pm::MenuItemTemplate kItems[] = {{"~File", 10, MIS_TEXT, 0}};
// The first number is the menu's id, the same 7 that the menu test passes to CreateFrame.
const pm::MenuTemplate kMenus[] = {{7, 437, kItems}};
pm::ResourceModule MenuModule() {
    pm::ResourceModule module;
    module.menus = kMenus;
    return module;
}
// Lives at namespace scope, so the pointer given to BindResources stays valid after the test body
// ends.
const pm::ResourceModule kModule = MenuModule();

// The resources are bound before the frame is created, since FCF_MENU makes the menu during
// creation. From the top of a 200 high frame come 4 of border, 20 of title bar and 20 of menu, so
// the menu sits at y = 156 and the client gets 156 - 4 = 152. Both are 300 - 8 = 292 wide.
TEST_F(PositionTest, TheMenuTakesTheTopOfTheClientArea) {
    pm::BindResources(&kModule);
    const HWND frame = CreateFrame(FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MENU, 7);
    const HWND client = CreateChild(frame, FID_CLIENT);
    const HWND menu = WinWindowFromID(frame, FID_MENU);
    ASSERT_NE(menu, NULLHANDLE);
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 300, 200, SWP_MOVE | SWP_SIZE);
    ExpectGeometry(PosOf(menu), 4, 156, 292, 20);
    ExpectGeometry(PosOf(client), 4, 4, 292, 152);
}

// A window that becomes the client is sized at the frame's next sizing, not before.
TEST_F(PositionTest, ANewClientWaitsForTheNextSizing) {
    const HWND frame = CreateFrame(FCF_SIZEBORDER);
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 300, 200, SWP_MOVE | SWP_SIZE);
    const HWND client = CreateChild(frame, 5, 0, 0, 10, 10);
    // Taking the id FID_CLIENT is what makes the child the client; its geometry is left alone
    // until the frame is next sized.
    WinSetWindowUShort(client, QWS_ID, FID_CLIENT);
    ExpectGeometry(PosOf(client), 0, 0, 10, 10);
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 310, 200, SWP_SIZE);
    ExpectGeometry(PosOf(client), 4, 4, 302, 192);
}

// A frame resized again from inside its own WM_WINDOWPOSCHANGED: the later
// size stands, and the client follows it, not the stale parameters.
PFNWP g_frameProc = nullptr;
// Resizes the frame before passing the message on, so the frame's own procedure meets the outer
// message last, with 300 x 200 in it although the frame is already 400 x 250. The test on cx ==
// 300 ends the recursion: the nested change arrives with 400 and is only forwarded.
MRESULT ResizeOnceMore(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_WINDOWPOSCHANGED && static_cast<const SWP*>(mp1)->cx == 300)
        WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 400, 250, SWP_SIZE);
    return g_frameProc(hwnd, msg, mp1, mp2);
}

TEST_F(PositionTest, ASizeChangeFromInsideThePositionMessageStands) {
    const HWND frame = CreateFrame(FCF_SIZEBORDER);
    const HWND client = CreateChild(frame, FID_CLIENT);
    RecordChangesOf(client);
    g_frameProc = WinSubclassWindow(frame, ResizeOnceMore);

    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 300, 200, SWP_MOVE | SWP_SIZE);
    ExpectGeometry(PosOf(frame), 0, 0, 400, 250);
    ExpectGeometry(PosOf(client), 4, 4, 392, 242);
    ASSERT_FALSE(g_changes.empty());
    // The last thing the client hears must be the final size, 400 - 8 by 250 - 8. A frame laying
    // out from the outer message would have ended with 292 x 192.
    ExpectGeometry(g_changes.back().now, 4, 4, 392, 242);
    EXPECT_EQ(sim.peer(frame)->cx, 400);
}

TEST_F(PositionTest, MinimiseAndMaximiseKeepTheNormalPositionForRestore) {
    const HWND frame = CreateFrame(FCF_SIZEBORDER, 1, WS_VISIBLE);
    const HWND client = CreateChild(frame, FID_CLIENT);
    WinSetWindowPos(frame, NULLHANDLE, 100, 100, 400, 300, SWP_MOVE | SWP_SIZE);

    // The zeros are not used, as neither SWP_MOVE nor SWP_SIZE is set; the maximised frame takes
    // the whole screen.
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
    SWP swp = PosOf(frame);
    EXPECT_EQ(swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE), SWP_MAXIMIZE);
    ExpectGeometry(swp, 0, 0, 1024, 768);
    ExpectGeometry(PosOf(client), 4, 4, 1016, 760);
    EXPECT_EQ(sim.peer(frame)->windowState, SWP_MAXIMIZE);

    // Moving a maximised window moves where it comes back to.
    WinSetWindowPos(frame, NULLHANDLE, 120, 110, 0, 0, SWP_MOVE);
    ExpectGeometry(PosOf(frame), 0, 0, 1024, 768);

    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE);
    swp = PosOf(frame);
    EXPECT_EQ(swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE), 0u);
    // The position comes from the move made while maximised, the size from before maximising.
    ExpectGeometry(swp, 120, 110, 400, 300);
    ExpectGeometry(PosOf(client), 4, 4, 392, 292);
    EXPECT_EQ(sim.peer(frame)->windowState, 0u);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);

    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    EXPECT_EQ(PosOf(frame).fl & SWP_MINIMIZE, SWP_MINIMIZE);
    EXPECT_EQ(sim.peer(frame)->windowState, SWP_MINIMIZE);
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    ExpectGeometry(PosOf(frame), 120, 110, 400, 300);
}

// A hidden frame minimised with a position and size passed along comes back there.
TEST_F(PositionTest, MinimisingWithAPositionSetsTheRestoredOne) {
    const HWND frame = CreateFrame(FCF_SIZEBORDER);
    WinSetWindowPos(frame, NULLHANDLE, 50, 60, 200, 150, SWP_MINIMIZE | SWP_MOVE | SWP_SIZE);
    EXPECT_EQ(PosOf(frame).fl & SWP_MINIMIZE, SWP_MINIMIZE);
    WinShowWindow(frame, TRUE);
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    ExpectGeometry(PosOf(frame), 50, 60, 200, 150);
}

TEST_F(PositionTest, TheWindowManagersChangesTakeTheSamePathButAreNotEchoed) {
    const HWND frame = CreateFrame(FCF_SIZEBORDER, 1, WS_VISIBLE);
    const HWND client = CreateChild(frame, FID_CLIENT);
    WinSetWindowPos(frame, NULLHANDLE, 100, 100, 400, 300, SWP_MOVE | SWP_SIZE);
    // Recording starts after the program's own placement, so the list holds just the three changes
    // reported by the window manager.
    RecordChangesOf(frame);
    sim::SimPeer& peer = *sim.peer(frame);
    // The baseline for the echo check. Reports from the window manager must not cause the layer to
    // place the peer again, so at the end only the one placement made by doPlaceFrame itself may
    // have been added.
    const int placements = peer.placements;

    sim.doPlaceFrame(frame, 10, 20, 500, 350);  // counts as one placement of its own
    ExpectGeometry(PosOf(frame), 10, 20, 500, 350);
    ExpectGeometry(PosOf(client), 4, 4, 492, 342);
    sim.doFrameState(frame, SWP_MAXIMIZE);
    ExpectGeometry(PosOf(frame), 0, 0, 1024, 768);
    sim.doFrameState(frame, SWP_RESTORE);
    // Restoring returns to the rectangle the window manager last gave, not to the 100, 100 the
    // program asked for.
    ExpectGeometry(PosOf(frame), 10, 20, 500, 350);

    EXPECT_EQ(peer.placements, placements + 1);
    EXPECT_EQ(g_changes.size(), 3u);
    EXPECT_EQ(g_changes[1].now.fl & SWP_MAXIMIZE, SWP_MAXIMIZE);
    EXPECT_EQ(g_changes[2].now.fl & SWP_RESTORE, SWP_RESTORE);
}

// Windows count y from the parent's bottom, peers from its top, so the child's native y is 200 -
// 20 - 30 = 150. When the frame grows to 300 the child's own position is unchanged, yet its peer
// must be moved to 300 - 20 - 30 = 250.
TEST_F(PositionTest, PeersAreToldTopLeftCoordinatesThatFollowTheParentsHeight) {
    const HWND frame = CreateFrame(0);
    WinSetWindowPos(frame, NULLHANDLE, 100, 200, 300, 200, SWP_MOVE | SWP_SIZE);
    const HWND child = CreateChild(frame, 1, 10, 20, 50, 30);
    EXPECT_EQ(sim.peer(frame)->native, (sim::NativeRect{100, 768 - 200 - 200, 300, 200}));
    EXPECT_EQ(sim.peer(child)->native, (sim::NativeRect{10, 150, 50, 30}));
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 300, 300, SWP_SIZE);
    EXPECT_EQ(sim.peer(child)->native, (sim::NativeRect{10, 250, 50, 30}));
}

TEST_F(PositionTest, TheDesktopIsTheScreen) {
    ExpectGeometry(PosOf(HWND_DESKTOP), 0, 0, 1024, 768);
    RECTL rect{};
    WinQueryWindowRect(HWND_DESKTOP, &rect);
    EXPECT_EQ(rect.xRight, 1024);
    EXPECT_EQ(rect.yTop, 768);
}

TEST_F(PositionTest, ZOrderFollowsInsertBehind) {
    const HWND frame = CreateFrame(0);
    const HWND a = CreateChild(frame, 1);
    const HWND b = CreateChild(frame, 2);
    // Of the two children the first created is on top, which the steps below rely on.
    EXPECT_EQ(WinQueryWindow(frame, QW_TOP), a);
    WinSetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(WinQueryWindow(frame, QW_TOP), b);
    WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(WinQueryWindow(frame, QW_TOP), a);
    WinSetWindowPos(a, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);
    EXPECT_FALSE(sim.peer(a)->visible);
}

}  // namespace

namespace {

// Any window, here a frame inside another one (a top-level frame is also kept
// within reach, below).
TEST_F(PositionTest, GeometryStaysInsideTheCoordinateSpace) {
    const HWND outer = CreateFrame(0, 1, 0);
    FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SIZEBORDER, 0, 2};
    // The parent is another frame, not the desktop, so the minimum size and the pull back onto the
    // screen do not apply and only the coordinate limits show.
    const HWND frame = WinCreateWindow(outer, WC_FRAME, "Inner", 0, 0, 0, 0, 0, outer, HWND_TOP, 2, &fcd, nullptr);
    const HWND client = CreateChild(frame, FID_CLIENT);
    struct Case {
        LONG x, y, cx, cy;
        LONG wantX, wantY, wantCx, wantCy;
    };
    // Positions are held to -32768..32767 and sizes to 0..32767, so 40000 becomes 32767 and a
    // width of -300 becomes 0.
    const Case cases[] = {
        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, -32768, 32767, 0, 32767},
        {-5, -7, -300, -200, -5, -7, 0, 0},
        {40000, -40000, 70000, 10, 32767, -32768, 32767, 10},
    };
    for (const Case& c : cases) {
        WinSetWindowPos(frame, NULLHANDLE, c.x, c.y, c.cx, c.cy, SWP_MOVE | SWP_SIZE);
        ExpectGeometry(PosOf(frame), c.wantX, c.wantY, c.wantCx, c.wantCy);
        // With a frame of size 0 the borders alone would leave the client a negative size; it must
        // stop at 0.
        EXPECT_GE(PosOf(client).cx, 0);
        EXPECT_GE(PosOf(client).cy, 0);
    }
}

}  // namespace

namespace {

// Whatever the program asks (a damaged stored record), a top-level frame stays
// big enough to see and take hold of, four icons by two (128 x 64 here), and
// one out of reach comes back just onto the 1024 x 768 screen with its top
// edge; one within reach, even partly off the screen, stays where it was put.
TEST_F(PositionTest, ATopLevelFrameIsKeptWithinTheUsersReach) {
    const HWND frame = CreateFrame(FCF_TITLEBAR | FCF_SIZEBORDER, 1, WS_VISIBLE);
    struct Case {
        const char* what;
        LONG x, y, cx, cy;
        LONG wantX, wantY, wantCx, wantCy;
    };
    // Far right gives x = 1024 - 300 = 724, and above gives y = 768 - 200 = 568. The frame larger
    // than the screen keeps x = -100, as it still covers the screen sideways, but its top edge at
    // 900 is brought down to 768, hence y = 768 - 1000 = -232.
    const Case cases[] = {
        {"no size", 200, 150, 0, 0, 200, 150, 128, 64},
        {"a negative size", 200, 150, -5, -7, 200, 150, 128, 64},
        {"far right", 5000, 100, 300, 200, 724, 100, 300, 200},
        {"far left", -5000, 100, 300, 200, 0, 100, 300, 200},
        {"above", 100, 9000, 300, 200, 100, 568, 300, 200},
        {"below", 100, -5000, 300, 200, 100, 0, 300, 200},
        {"partly off the right edge", 800, 150, 768, 512, 800, 150, 768, 512},
        {"larger than the screen", -100, -100, 2000, 1000, -100, -232, 2000, 1000},
        {"on the screen", 24, 232, 512, 512, 24, 232, 512, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WinSetWindowPos(frame, NULLHANDLE, c.x, c.y, c.cx, c.cy, SWP_MOVE | SWP_SIZE);
        ExpectGeometry(PosOf(frame), c.wantX, c.wantY, c.wantCx, c.wantCy);
        EXPECT_EQ(sim.peer(frame)->cx, c.wantCx) << "the peer is placed there too";
    }

    // The window manager knows where the frame really is, and a call that
    // neither moves nor sizes leaves it there; the next move brings it back.
    sim.doPlaceFrame(frame, -5000, 10, 0, 0);
    // A report is taken as it stands, even out of reach and with no size; the limits act on the
    // program's own moves and sizings.
    ExpectGeometry(PosOf(frame), -5000, 10, 0, 0);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    ExpectGeometry(PosOf(frame), -5000, 10, 0, 0);
    WinSetWindowPos(frame, NULLHANDLE, 5000, 10, 0, 0, SWP_MOVE);
    // Only a move was asked for, yet the size is corrected too: the reported 0 x 0 becomes 128 x
    // 64, and x is worked out from that new width.
    ExpectGeometry(PosOf(frame), 1024 - 128, 10, 128, 64);
}

// Where the window manager draws title bars (no height of them known), a
// titled frame brought back keeps room for one above it on the screen.
TEST_F(PositionTest, AFrameBroughtBackKeepsRoomForAWindowManagersTitleBar) {
    // Set before the frames are created and placed. A height of 0 stands for title bars drawn by
    // the window manager, outside the frame's own rectangle.
    sim.systemValues[SV_CYTITLEBAR] = 0;
    const HWND titled = CreateFrame(FCF_TITLEBAR | FCF_SIZEBORDER, 1, WS_VISIBLE);
    const HWND plain = CreateFrame(FCF_DLGBORDER, 2, WS_VISIBLE);
    WinSetWindowPos(titled, NULLHANDLE, 100, 9000, 300, 200, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(plain, NULLHANDLE, 100, 9000, 300, 200, SWP_MOVE | SWP_SIZE);
    // The titled frame stops 24 below the top of the screen, at y = 544. The plain one has no
    // title bar to make room for and goes right up to the edge, at y = 568.
    ExpectGeometry(PosOf(titled), 100, 768 - 24 - 200, 300, 200);
    ExpectGeometry(PosOf(plain), 100, 768 - 200, 300, 200);
}

}  // namespace
