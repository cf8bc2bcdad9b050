// SPDX-License-Identifier: GPL-3.0-or-later
// The layout manager with dialogs of the test's own: a client dialog in a
// borderless frame (so frame size = dialog size) whose children are scaled,
// and stand-alone dialogs that are placed and given an icon.
//
// Dialog units are 2 x 2 pixels here (characters 8 x 16), so the client
// dialog's 200 x 150 units are 400 x 300 pixels: the size its children's
// layout is captured at and scaled from.

#include <cstdlib>
#include <map>
#include <vector>

#include "app/prvn.h"
#include "host/sim/sim_host.h"
#include "pm/resource.h"

#include <gtest/gtest.h>

namespace {

constexpr USHORT kClientDlg = 900;
constexpr USHORT kStandAloneDlg = 901;
constexpr USHORT kStandAloneWithMenu = 902;

constexpr USHORT kPlain = 1;       // at 10,20 380 x 260
constexpr USHORT kNoWidth = 2;     // no extent: left out of the table
constexpr USHORT kOffsetting = 3;  // moves 2 right and narrows by 4 whenever placed
constexpr USHORT kShrinking = 4;   // narrows by 4 whenever placed, position right
constexpr USHORT kSmall = 5;       // at 1,1 (units) 3 x 3

const pm::DlgItem kClientItems[] = {
    {WC_FRAME, kClientDlg, "client", WS_VISIBLE, 0, 0, 200, 150},
    {WC_STATIC, kPlain, "", WS_VISIBLE, 5, 10, 190, 130},
    {WC_STATIC, kNoWidth, "", WS_VISIBLE, 7, 7, 0, 10},
    {WC_STATIC, kOffsetting, "", WS_VISIBLE, 5, 10, 190, 130},
    {WC_STATIC, kShrinking, "", WS_VISIBLE, 5, 10, 190, 130},
    {WC_STATIC, kSmall, "", WS_VISIBLE, 1, 1, 3, 3},
};
const pm::DlgItem kStandAloneItems[] = {
    {WC_FRAME, kStandAloneDlg, "alone", FS_DLGBORDER, 0, 0, 100, 50, FCF_DLGBORDER},
    {WC_STATIC, kPlain, "", WS_VISIBLE, 5, 5, 20, 10},
};
const pm::DlgItem kStandAloneMenuItems[] = {
    {WC_FRAME, kStandAloneWithMenu, "with menu", FS_DLGBORDER, 0, 0, 100, 50, FCF_DLGBORDER},
};
const pm::DlgTemplate kDialogs[] = {
    {kClientDlg, 437, kClientItems},
    {kStandAloneDlg, 437, kStandAloneItems},
    {kStandAloneWithMenu, 437, kStandAloneMenuItems},
};
const pm::MenuItemTemplate kMenuItems[] = {{"~File", 10, MIS_TEXT, 0}};
const pm::MenuTemplate kMenus[] = {{kStandAloneWithMenu, 437, kMenuItems}};
const pm::ResourceModule kModule = {kDialogs, kMenus, {}, {}, {}, {}, {}};

struct Placement {
    LONG x, y, cx, cy;
    bool operator==(const Placement&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Placement& p)
{
    return os << p.x << "," << p.y << " " << p.cx << "x" << p.cy;
}

// Per child: every placement asked of it from outside, in order.
std::map<USHORT, std::vector<Placement>> g_requests;
std::map<HWND, PFNWP> g_previous;
int g_sizeMessages = 0;
bool g_adjusting = false;

MRESULT SelfPlacingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result = g_previous[hwnd](hwnd, msg, mp1, mp2);
    if (msg == WM_WINDOWPOSCHANGED && !g_adjusting) {
        const SWP& now = static_cast<const SWP*>(mp1)[0];
        const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
        g_requests[id].push_back({now.x, now.y, now.cx, now.cy});
        g_adjusting = true;
        if (id == kOffsetting)
            WinSetWindowPos(hwnd, NULLHANDLE, now.x + 2, now.y, now.cx - 4, now.cy, SWP_MOVE | SWP_SIZE);
        if (id == kShrinking)
            WinSetWindowPos(hwnd, NULLHANDLE, now.x, now.y, now.cx - 4, now.cy, SWP_MOVE | SWP_SIZE);
        g_adjusting = false;
    }
    return result;
}

void WatchPlacements(HWND hwndDlg)
{
    for (USHORT id : {kPlain, kNoWidth, kOffsetting, kShrinking, kSmall}) {
        HWND child = WinWindowFromID(hwndDlg, id);
        g_previous[child] = WinSubclassWindow(child, SelfPlacingProc);
    }
}

MRESULT ClientDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    HWND hwndFrame = WinQueryWindow(hwnd, QW_PARENT);
    if (msg == WM_SIZE)
        ++g_sizeMessages;
    if (msg == WM_INITDLG) {
        WatchPlacements(hwnd);
        LayoutProc(hwndFrame, hwnd, msg, mp1, mp2);
        return MRFROMLONG(FALSE);
    }
    LayoutProc(hwndFrame, hwnd, msg, mp1, mp2);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT StandAloneDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_SIZE)
        ++g_sizeMessages;
    LayoutProc(hwnd, hwnd, msg, mp1, mp2);
    if (msg == WM_INITDLG)
        return MRFROMLONG(FALSE);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class Layout : public ::testing::Test {
protected:
    Layout() : installed_(sim)
    {
        g_requests.clear();
        g_previous.clear();
        g_sizeMessages = 0;
        pm::BindResources(&kModule);
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
    }
    ~Layout() override
    {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        pm::BindResources(nullptr);
    }

    // A borderless frame with the client dialog loaded into it.
    void LoadClient()
    {
        FRAMECDATA fcd{sizeof(FRAMECDATA), 0, 0, 0};
        frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "frame", WS_VISIBLE, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 77, &fcd,
                                nullptr);
        record = static_cast<WindowData*>(std::calloc(1, sizeof(WindowData)));
        dialog = WinLoadDlg(frame, frame, ClientDlgProc, 0, kClientDlg, record);
        ASSERT_NE(dialog, NULLHANDLE);
        g_requests.clear();
    }

    void SizeFrame(LONG cx, LONG cy)
    {
        WinSetWindowPos(frame, NULLHANDLE, 0, 0, cx, cy, SWP_SIZE);
    }

    Placement Child(USHORT id) const
    {
        SWP swp{};
        WinQueryWindowPos(WinWindowFromID(dialog, id), &swp);
        return {swp.x, swp.y, swp.cx, swp.cy};
    }

    sim::SimHost sim;
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND frame = NULLHANDLE;
    HWND dialog = NULLHANDLE;
    WindowData* record = nullptr;

private:
    sim::ScopedHost installed_;
};

TEST_F(Layout, ClientDialogBecomesTheClientAndCapturesItsChildren)
{
    LoadClient();

    EXPECT_EQ(WinQueryWindowUShort(dialog, QWS_ID), FID_CLIENT);
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), dialog);
    EXPECT_EQ(WinQueryWindowPtr(dialog, QWL_USER), record);
    ASSERT_NE(record->pLayoutTable, nullptr);
    const LayoutTable* table = record->pLayoutTable;
    EXPECT_EQ(table[0].cx, 400);
    EXPECT_EQ(table[0].cy, 300);
    // Template order; the child without width is left out.
    const std::vector<USHORT> captured = {kPlain, kOffsetting, kShrinking, kSmall};
    for (std::size_t i = 0; i < captured.size(); ++i) {
        EXPECT_EQ(table[i + 1].hwnd, WinWindowFromID(dialog, captured[i]));
        EXPECT_NE(table[i + 1].cx, 0);
    }
    EXPECT_EQ(table[captured.size() + 1].hwnd, NULLHANDLE);
    EXPECT_EQ(table[1].x, 10);
    EXPECT_EQ(table[1].y, 20);
    EXPECT_EQ(table[1].cx, 380);
    EXPECT_EQ(table[1].cy, 260);

    // The frame was placed at the shell's suggestion with exactly the dialog's size.
    SWP swpFrame{};
    WinQueryWindowPos(frame, &swpFrame);
    EXPECT_EQ(swpFrame.cx, 400);
    EXPECT_EQ(swpFrame.cy, 300);
    EXPECT_EQ(swpFrame.x, 20);
    EXPECT_EQ(swpFrame.y, 768 - 20 - 512);
}

TEST_F(Layout, ScalesEveryChildInProportionFromTheCapturedLayout)
{
    LoadClient();

    SizeFrame(400, 300);
    EXPECT_EQ(Child(kPlain), (Placement{10, 20, 380, 260})) << "at the captured size nothing moves";

    SizeFrame(600, 450);
    EXPECT_EQ(Child(kPlain), (Placement{15, 30, 570, 390}));
    EXPECT_EQ(Child(kSmall), (Placement{3, 3, 9, 9}));

    SizeFrame(401, 301);
    EXPECT_EQ(Child(kPlain), (Placement{10, 20, 380, 260})) << "380.95 and 260.87 truncate";

    SizeFrame(800, 300);
    EXPECT_EQ(Child(kPlain), (Placement{20, 20, 760, 260})) << "double width: y and height unchanged";
    EXPECT_EQ(Child(kSmall), (Placement{4, 2, 12, 6}));

    EXPECT_TRUE(g_requests[kNoWidth].empty()) << "a child left out of the table is never placed";
}

TEST_F(Layout, AControlThatOffsetsItselfIsPlacedOnceMore)
{
    LoadClient();

    SizeFrame(600, 450);

    EXPECT_EQ(g_requests[kOffsetting], (std::vector<Placement>{{15, 30, 570, 390}, {13, 30, 574, 390}}));
    EXPECT_EQ(Child(kOffsetting), (Placement{15, 30, 570, 390}));
    // Its position came out right, so its wrong size is left as it is.
    EXPECT_EQ(g_requests[kShrinking], (std::vector<Placement>{{15, 30, 570, 390}}));
    EXPECT_EQ(Child(kShrinking), (Placement{15, 30, 566, 390}));
    EXPECT_EQ(g_requests[kPlain], (std::vector<Placement>{{15, 30, 570, 390}}));
}

TEST_F(Layout, ManyResizesComeBackExactlyToTheCapturedLayout)
{
    LoadClient();
    const Placement plain = Child(kPlain);
    const Placement small = Child(kSmall);

    for (LONG step = 1; step <= 40; ++step)
        SizeFrame(400 + step * 37 % 300 - 150, 300 + step * 53 % 200 - 100);
    SizeFrame(400, 300);

    EXPECT_EQ(Child(kPlain), plain);
    EXPECT_EQ(Child(kSmall), small);
}

TEST_F(Layout, ZeroWidthOrHeightLeavesTheChildrenAlone)
{
    LoadClient();
    SizeFrame(600, 450);
    g_requests.clear();

    // The program cannot size a frame below what a user could reach, but a
    // window manager may report any size.
    sim.doPlaceFrame(frame, 0, 0, 0, 450);
    sim.doPlaceFrame(frame, 0, 0, 600, 0);
    sim.doPlaceFrame(frame, 0, 0, 0, 0);
    EXPECT_TRUE(g_requests[kPlain].empty());
    EXPECT_EQ(Child(kPlain), (Placement{15, 30, 570, 390}));

    SizeFrame(800, 600);
    EXPECT_EQ(Child(kPlain), (Placement{20, 40, 760, 520}));
}

TEST_F(Layout, SizeMessagesOnlyForSizeChanges)
{
    LoadClient();
    const int before = g_sizeMessages;

    WinSetWindowPos(frame, NULLHANDLE, 100, 50, 0, 0, SWP_MOVE);
    sim.doPlaceFrame(frame, 130, 70, 400, 300);
    EXPECT_EQ(g_sizeMessages, before) << "a pure move sends no WM_SIZE";
    EXPECT_TRUE(g_requests[kPlain].empty());

    SizeFrame(500, 300);
    EXPECT_EQ(g_sizeMessages, before + 1);
    sim.doPlaceFrame(frame, 130, 70, 500, 320);
    EXPECT_EQ(g_sizeMessages, before + 2);
}

TEST_F(Layout, DestroyFreesTheRecordAndClearsTheWindowWord)
{
    LoadClient();
    // The record and table are the layout manager's to free (a leak checker
    // or a double free would show here).
    HWND hwndDlg = dialog;
    WinDestroyWindow(frame);
    EXPECT_FALSE(WinIsWindow(hab, hwndDlg));
}

// A dialog on its own: placed at the shell's suggestion, pulled back onto
// the screen, given the icon of its id or else the system's application icon.
TEST_F(Layout, StandAloneDialogIsPlacedOnTheScreenAndGetsTheApplicationIcon)
{
    sim.screen = SIZEL{260, 200};  // the dialog is 200 x 100
    HWND hwndDlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, StandAloneDlgProc, 0, kStandAloneDlg, nullptr);
    ASSERT_NE(hwndDlg, NULLHANDLE);

    // Suggested: x 20, y 200 - 20 - 133 = 47; 47 + 100 <= 200 and 20 + 200 <= 260: no pull.
    SWP swp{};
    WinQueryWindowPos(hwndDlg, &swp);
    EXPECT_EQ(swp.x, 20);
    EXPECT_EQ(swp.y, 47);
    EXPECT_EQ(swp.cx, 200);
    EXPECT_EQ(swp.cy, 100);
    EXPECT_EQ(WinWindowFromID(hwndDlg, FID_MENU), NULLHANDLE);
    EXPECT_EQ(WinQueryWindowPtr(hwndDlg, QWL_USER), nullptr);
    sim::SimPeer* peer = sim.peer(hwndDlg);
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(peer->icon.has_value());
    EXPECT_TRUE(peer->icon->png.empty()) << "the system application icon";

    // Never rescaled.
    HWND child = WinWindowFromID(hwndDlg, kPlain);
    SWP before{};
    WinQueryWindowPos(child, &before);
    WinSetWindowPos(hwndDlg, NULLHANDLE, 0, 0, 400, 300, SWP_SIZE);
    SWP after{};
    WinQueryWindowPos(child, &after);
    EXPECT_EQ(after.cx, before.cx);
    EXPECT_EQ(after.x, before.x);

    // On a small screen the suggestion (20, 14) would put the right and top
    // edges beyond it: the dialog is pulled back to touch them.
    sim.screen = SIZEL{210, 100};
    HWND hwndSecond = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, StandAloneDlgProc, 0, kStandAloneDlg, nullptr);
    WinQueryWindowPos(hwndSecond, &swp);
    EXPECT_EQ(swp.x, 10);
    EXPECT_EQ(swp.y, 0);

    // Larger than the screen: it hangs off the left and bottom edges.
    sim.screen = SIZEL{150, 80};
    HWND hwndThird = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, StandAloneDlgProc, 0, kStandAloneDlg, nullptr);
    WinQueryWindowPos(hwndThird, &swp);
    EXPECT_EQ(swp.x, -50);
    EXPECT_EQ(swp.y, -20);
    WinDestroyWindow(hwndThird);

    WinDestroyWindow(hwndDlg);
    WinDestroyWindow(hwndSecond);
}

TEST_F(Layout, StandAloneDialogWithAMenuGrowsByTheMenuHeight)
{
    HWND hwndDlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, StandAloneDlgProc, 0, kStandAloneWithMenu, nullptr);
    ASSERT_NE(hwndDlg, NULLHANDLE);
    EXPECT_NE(WinWindowFromID(hwndDlg, FID_MENU), NULLHANDLE);
    SWP swp{};
    WinQueryWindowPos(hwndDlg, &swp);
    EXPECT_EQ(swp.cx, 200);
    EXPECT_EQ(swp.cy, 100 + 20);
    WinDestroyWindow(hwndDlg);
}

TEST_F(Layout, CloseDismissesAndDestroysTheOwnerWindow)
{
    HWND hwndDlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, StandAloneDlgProc, 0, kStandAloneDlg, nullptr);
    sim.then([&] { WinPostMsg(hwndDlg, WM_CLOSE, MPVOID, MPVOID); });
    EXPECT_EQ(WinProcessDlg(hwndDlg), DID_CANCEL);
    EXPECT_FALSE(WinIsWindow(hab, hwndDlg));
    EXPECT_FALSE(sim.scriptExhausted);
}

}  // namespace
