// SPDX-License-Identifier: GPL-3.0-or-later
// System values, the shell's suggested positions, alarms and system information.
#include <tuple>
#include <vector>

#include "tests/unit/layer_fixture.h"

namespace {

using SystemTest = LayerTest;

// Each test sets up the simulated host or the arguments, calls a Win or Dos function and checks
// the result or what the host recorded. The host's state is in sim, so a changed screen size takes
// effect on the next query without any notice to the layer.
TEST_F(SystemTest, ScreenSizeComesFromTheScreenOtherValuesFromTheHost) {
    sim.screen = SIZEL{640, 480};
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 640);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 480);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU), 20);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER), 4);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, 999), 0);
}

// One suggestion for the process, a title bar in from the top-left corner at
// two thirds of the screen: every window asking in the same run gets the same
// place, even after the screen changed.
TEST_F(SystemTest, TheSuggestedPositionIsOnePerProcess) {
    SWP first{};
    ASSERT_TRUE(WinQueryTaskSizePos(NULLHANDLE, 0, &first));
    // Integer arithmetic on a 1024 by 768 screen: 682 by 512.
    EXPECT_EQ(first.cx, 1024 * 2 / 3);
    EXPECT_EQ(first.cy, 768 * 2 / 3);
    EXPECT_EQ(first.x, 20);
    // y counts up from the bottom, so the top edge is y + cy: 236 + 512 = 748.
    EXPECT_EQ(first.y + first.cy, 768 - 20);

    sim.screen = SIZEL{640, 480};
    // Many queries in a row would show a position that steps along with each window.
    for (int query = 0; query < 40; ++query) {
        SWP again{};
        ASSERT_TRUE(WinQueryTaskSizePos(NULLHANDLE, 0, &again));
        EXPECT_EQ(std::tie(again.x, again.y, again.cx, again.cy), std::tie(first.x, first.y, first.cx, first.cy))
            << "query " << query;
    }
}

TEST_F(SystemTest, AlarmsReachTheHost) {
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_NOTE));
    EXPECT_FALSE(WinAlarm(HWND_DESKTOP, 99));
    // The refused alarm 99 must leave no entry here.
    EXPECT_EQ(sim.alarms, (std::vector<ULONG>{WA_ERROR, WA_NOTE}));
}

TEST_F(SystemTest, TheBootDriveIsDriveC) {
    ULONG drive = 0;
    EXPECT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &drive, sizeof drive), NO_ERROR);
    // Drives count from 1 for A, so C is 3.
    EXPECT_EQ(drive, 3u);

    struct Case {
        ULONG first, last, size;
    };
    // In turn: an index of zero, a range that ends before it starts, a range reaching 30 past the
    // one index asked for above, and a buffer too short for one ULONG.
    for (const Case c : {Case{0, 0, 4}, Case{QSV_BOOT_DRIVE + 1, QSV_BOOT_DRIVE, 4},
                         Case{QSV_BOOT_DRIVE, QSV_BOOT_DRIVE + 30, 4}, Case{QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, 2}}) {
        EXPECT_EQ(DosQuerySysInfo(c.first, c.last, &drive, c.size), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, nullptr, 4), ERROR_INVALID_PARAMETER);
}

const unsigned char kPng[] = {1};
const pm::PointerResource kPointers[] = {{2, kPng, 16, 16}};

TEST_F(SystemTest, PointersLoadFromTheProgramsModuleAndDieOnce) {
    pm::ResourceModule module;
    module.pointers = kPointers;
    pm::BindResources(&module);
    const HPOINTER drag = WinLoadPointer(HWND_DESKTOP, 0, 2);
    EXPECT_NE(drag, NULLHANDLE);
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 3), NULLHANDLE);
    EXPECT_TRUE(WinDestroyPointer(drag));
    // The first call ended the handle, so a second one has nothing to destroy.
    EXPECT_FALSE(WinDestroyPointer(drag));
    // A system pointer is not the program's to destroy.
    EXPECT_FALSE(WinDestroyPointer(WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE)));
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, 99, FALSE), NULLHANDLE);
}

}  // namespace
