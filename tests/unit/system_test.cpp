// System values, the shell's suggested positions, alarms and system information.
#include <vector>

#include "tests/unit/layer_fixture.h"

namespace {

using SystemTest = LayerTest;

TEST_F(SystemTest, ScreenSizeComesFromTheScreenOtherValuesFromTheHost) {
    sim.screen = SIZEL{640, 480};
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 640);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 480);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU), 20);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER), 4);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, 999), 0);
}

// Each suggestion lies a title bar further down and right, all of it on the
// screen, and the cascade starts over before it would leave the screen.
TEST_F(SystemTest, SuggestedPositionsCascadeAndWrapOnTheScreen) {
    std::vector<SWP> suggestions(40);
    for (SWP& swp : suggestions) ASSERT_TRUE(WinQueryTaskSizePos(NULLHANDLE, 0, &swp));

    EXPECT_EQ(suggestions[0].cx, 1024 * 2 / 3);
    EXPECT_EQ(suggestions[0].cy, 768 * 2 / 3);
    EXPECT_EQ(suggestions[0].x, 20);
    EXPECT_EQ(suggestions[0].y + suggestions[0].cy, 768 - 20);
    bool wrapped = false;
    for (std::size_t i = 1; i < suggestions.size(); ++i) {
        const SWP& now = suggestions[i];
        const SWP& before = suggestions[i - 1];
        EXPECT_GE(now.x, 0);
        EXPECT_GE(now.y, 0);
        EXPECT_LE(now.x + now.cx, 1024);
        EXPECT_LE(now.y + now.cy, 768);
        if (now.x < before.x) {
            wrapped = true;
            EXPECT_EQ(now.x, suggestions[0].x);
            EXPECT_EQ(now.y, suggestions[0].y);
        } else {
            EXPECT_EQ(now.x, before.x + 20);
            EXPECT_EQ(now.y, before.y - 20);
        }
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(SystemTest, AlarmsReachTheHost) {
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_NOTE));
    EXPECT_FALSE(WinAlarm(HWND_DESKTOP, 99));
    EXPECT_EQ(sim.alarms, (std::vector<ULONG>{WA_ERROR, WA_NOTE}));
}

TEST_F(SystemTest, TheBootDriveIsDriveC) {
    ULONG drive = 0;
    EXPECT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &drive, sizeof drive), NO_ERROR);
    EXPECT_EQ(drive, 3u);

    struct Case {
        ULONG first, last, size;
    };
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
    EXPECT_FALSE(WinDestroyPointer(drag));
    EXPECT_FALSE(WinDestroyPointer(WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE)));
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, 99, FALSE), NULLHANDLE);
}

}  // namespace
