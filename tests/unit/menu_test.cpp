// SPDX-License-Identifier: GPL-3.0-or-later
// Menus: the action bar a frame loads, item attributes, commands and menu
// initialisation reaching the client, icons and accelerators by resource id.
#include "pm/frame.h"
#include "tests/unit/layer_fixture.h"
#include "tests/support/message_log.h"

namespace {

// Checks menus, icons and accelerators that a frame loads from bound resources by its own id, and
// the messages they lead to. The fixture binds the module, creates a frame with a menu and a
// client, and logs the messages that reach the client. Input comes from the simulated host: the
// "do" calls act at once, while the others are queued and run by the message loop. Results are
// read by menu messages, from the host's view of the menu, or from the log.
constexpr USHORT kFrameId = 256;
constexpr USHORT kOptions = 256, kPrint = 257, kSettings = 259, kReadOnly = 261, kAbout = 260;
constexpr USHORT kAccelKey = 'p';

const pm::MenuItemTemplate kOptionsItems[] = {{"~Print", kPrint, MIS_TEXT, 0}};
const pm::MenuItemTemplate kSettingsItems[] = {{"~Read Only", kReadOnly, MIS_TEXT, 0},
                                               {"Disabled", 262, MIS_TEXT, MIA_DISABLED}};
// The last item is marked as having a submenu but is given no items, so an empty pull-down is
// covered too.
const pm::MenuItemTemplate kBar[] = {
    {"~Options", kOptions, MIS_TEXT | MIS_SUBMENU, 0, kOptionsItems, 1},
    {"~Settings", kSettings, MIS_TEXT | MIS_SUBMENU, 0, kSettingsItems, 2},
    {"~About", kAbout, MIS_TEXT | MIS_SUBMENU, 0},
};
const pm::MenuTemplate kMenus[] = {{kFrameId, 437, kBar}};
// Not a real picture; the test below compares only the address of these bytes.
const unsigned char kIconPng[] = {1, 2, 3};
const pm::PointerResource kPointers[] = {{kFrameId, kIconPng, 0, 0}};
const pm::AccelEntry kAccels[] = {{0, kAccelKey, kPrint}};
const pm::AccelTableResource kAccelTables[] = {{kFrameId, kAccels}};

pm::ResourceModule MenuModule() {
    pm::ResourceModule module;
    module.menus = kMenus;
    module.pointers = kPointers;
    module.accelTables = kAccelTables;
    return module;
}
const pm::ResourceModule kModule = MenuModule();

class MenuTest : public LayerTest {
protected:
    MenuTest() {
        // Comes before the frame is created, since the frame looks up its menu and icon while it
        // is being made.
        pm::BindResources(&kModule);
        frame = CreateFrame(FCF_TITLEBAR | FCF_MENU | FCF_ICON | FCF_SIZEBORDER, kFrameId, WS_VISIBLE);
        client = CreateChild(frame, FID_CLIENT);
        menu = WinWindowFromID(frame, FID_MENU);
        // Only the client is watched, so a logged command shows that the frame passed it on.
        log.watch(client, "client");
        log.ignore(WM_QUERYWINDOWPARAMS);
    }
    // Gives the attribute bit itself, MIA_CHECKED or 0, and not 1 or 0. An item that is not found
    // also reads as 0.
    ULONG Checked(USHORT id, BOOL inSubmenus = TRUE) {
        return LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, static_cast<USHORT>(inSubmenus)),
                                     MPFROMSHORT(MIA_CHECKED)));
    }
    // The second parameter pairs a mask with the new value, so only the check mark changes. False
    // means that the item was not found.
    BOOL SetChecked(USHORT id, bool on, BOOL inSubmenus = TRUE) {
        return LONGFROMMR(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, static_cast<USHORT>(inSubmenus)),
                                     MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0)));
    }
    HWND frame, client, menu;
    MessageLog log;
};

TEST_F(MenuTest, TheFrameLoadsItsMenuAndIconByItsResourceId) {
    ASSERT_NE(menu, NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(menu, QW_OWNER), frame);
    const sim::SimPeer& peer = *sim.peer(menu);
    ASSERT_EQ(peer.menu.size(), 3u);
    EXPECT_EQ(peer.menu[1].text, "~Settings");
    ASSERT_EQ(peer.menu[1].submenu.size(), 2u);
    EXPECT_EQ(peer.menu[1].submenu[0].id, kReadOnly);
    EXPECT_TRUE(peer.menu[2].submenu.empty());
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 3u);
    char text[16];
    // The length leaves out the terminator: "~Read Only" has 10 characters with the tilde. The
    // buffer's size travels in the upper half of the first parameter.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(kReadOnly, sizeof text), text)), 10u);
    EXPECT_STREQ(text, "~Read Only");

    ASSERT_TRUE(sim.peer(frame)->icon.has_value());
    // Compares addresses: the host must be handed the resource's own bytes, not a copy.
    EXPECT_EQ(sim.peer(frame)->icon->png.data(), kIconPng);
    EXPECT_EQ(sim.peer(frame)->peerSpec.frameFlags & FCF_MENU, FCF_MENU);
}

TEST_F(MenuTest, AttributesChangeOnlyByMessageAndPullDownsAreSearchedOnRequest) {
    EXPECT_EQ(Checked(kReadOnly), 0u);
    // The item sits in the Settings pull-down, so a search limited to the bar cannot reach it and
    // must change nothing.
    EXPECT_FALSE(SetChecked(kReadOnly, true, FALSE));  // not on the action bar itself
    EXPECT_EQ(Checked(kReadOnly), 0u);
    EXPECT_TRUE(SetChecked(kReadOnly, true));
    EXPECT_EQ(Checked(kReadOnly), MIA_CHECKED);
    // The item is checked by now; without the search in pull-downs it simply is not found.
    EXPECT_EQ(Checked(kReadOnly, FALSE), 0u);
    EXPECT_EQ(sim.peer(menu)->itemAttr(kReadOnly), MIA_CHECKED);

    // Choosing a checked item leaves its mark alone.
    sim.doChooseMenuItem(kReadOnly);
    EXPECT_EQ(Checked(kReadOnly), MIA_CHECKED);
    EXPECT_TRUE(SetChecked(kReadOnly, false));
    EXPECT_EQ(sim.peer(menu)->itemAttr(kReadOnly), 0);
}

TEST_F(MenuTest, AChosenItemPostsItsCommandToTheFrameWhichPassesItToTheClient) {
    // These three are only queued here; RunLoop plays them and ends when the script does.
    sim.chooseMenuItem(kPrint);
    sim.chooseMenuItem(262);       // disabled: no command
    sim.chooseMenuItem(kOptions);  // opens a pull-down only
    RunLoop();
    // One command out of three choices. The second entry comes from the loop's end, not from the
    // menu.
    ASSERT_TRUE(log.matches({{"client", WM_COMMAND, kPrint}, {"client", WM_SAVEAPPLICATION}}));
    // The low half names a menu as the source, and the high half says that no pointing device was
    // used.
    EXPECT_EQ(LONGFROMMP(log.entries()[0].mp2), MAKELONG(CMDSRC_MENU, FALSE));
}

TEST_F(MenuTest, OpeningAPullDownSendsInitMenuEvenWhenItIsEmpty) {
    sim.doOpenMenu(kAbout);
    ASSERT_TRUE(log.matches({{"client", WM_INITMENU, kAbout}}));
    EXPECT_EQ(HWNDFROMMP(log.entries()[0].mp2), menu);
}

TEST_F(MenuTest, AMenuOfADisabledFrameCannotBeReached) {
    WinEnableWindow(frame, FALSE);
    sim.doOpenMenu(kAbout);
    sim.doChooseMenuItem(kPrint);
    // Both inputs were turned away before any message was made, so the client's log stays empty.
    EXPECT_EQ(sim.inputsRefused, 2);
    EXPECT_TRUE(log.matches({}));
}

TEST_F(MenuTest, WithoutAResourceThereIsNoMenuAndTheDefaultIcon) {
    const HWND bare = CreateFrame(FCF_MENU | FCF_ICON, 999);
    // A missing resource leaves the frame without a menu but does not stop it from being created.
    EXPECT_EQ(WinWindowFromID(bare, FID_MENU), NULLHANDLE);
    EXPECT_EQ(WinLoadMenu(bare, 0, 999), NULLHANDLE);
    EXPECT_EQ(WinLoadMenu(bare, 1, kFrameId), NULLHANDLE);  // no module but the program's own
    EXPECT_FALSE(sim.peer(bare)->icon.has_value());

    const HPOINTER appIcon = WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE);
    EXPECT_NE(appIcon, NULLHANDLE);
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 999), NULLHANDLE);
    WinSendMsg(bare, WM_SETICON, MPFROMLONG(static_cast<ULONG>(appIcon)), MPVOID);
    ASSERT_TRUE(sim.peer(bare)->icon.has_value());
    // An icon with no picture data is how the application icon reaches the host, unlike the case
    // above where no icon was set at all.
    EXPECT_TRUE(sim.peer(bare)->icon->png.empty());  // the host shows its own application icon
}

// A frame opened again and again must not use up the pointer and table handles.
TEST_F(MenuTest, AFrameFreesTheIconAndTableItLoadedButNotAnIconTheProgramGaveIt) {
    const HWND loader = CreateFrame(FCF_ICON | FCF_ACCELTABLE, kFrameId);
    // Read before the window is destroyed, since the frame's data goes with it.
    const HPOINTER loadedIcon = pm::FrameDataOf(loader)->loadedIcon;
    const HACCEL loadedTable = pm::FrameDataOf(loader)->loadedAccel;
    ASSERT_NE(loadedIcon, NULLHANDLE);
    ASSERT_NE(loadedTable, NULLHANDLE);
    const HPOINTER programsIcon = WinLoadPointer(HWND_DESKTOP, 0, kFrameId);
    // The frame now shows the program's icon, but still has to free the one it loaded itself.
    WinSendMsg(loader, WM_SETICON, MPFROMLONG(static_cast<ULONG>(programsIcon)), MPVOID);

    WinDestroyWindow(loader);
    // False means that the handle is no longer known, so the frame has freed it already.
    EXPECT_FALSE(WinDestroyPointer(loadedIcon));  // gone with the frame
    EXPECT_FALSE(WinSetAccelTable(hab, loadedTable, NULLHANDLE));
    // Still valid after the frame is gone: whoever loads a pointer has to destroy it.
    EXPECT_TRUE(WinDestroyPointer(programsIcon));
}

TEST_F(MenuTest, AcceleratorsTranslateOnlyKeysOfTheFramesTable) {
    QMSG key{NULLHANDLE, 0x007A, MPVOID, MPFROMSHORT(kAccelKey), 0, {0, 0}, 0};
    // The table exists under this frame's id, but the frame was created without FCF_ACCELTABLE and
    // so never loaded it.
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(frame, WM_TRANSLATEACCEL, &key, MPVOID)));

    const HWND withTable = CreateFrame(FCF_ACCELTABLE, kFrameId);
    const HWND itsClient = CreateChild(withTable, FID_CLIENT);
    log.watch(itsClient, "accel client");
    QMSG other = key;
    other.mp2 = MPFROMSHORT('x');
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(withTable, WM_TRANSLATEACCEL, &other, MPVOID)));
    // True tells the caller that the key is used up. The command is posted, not sent, so it has to
    // be fetched and dispatched below before the log shows it.
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(withTable, WM_TRANSLATEACCEL, &key, MPVOID)));
    QMSG qmsg{};
    ASSERT_TRUE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
    WinDispatchMsg(hab, &qmsg);
    ASSERT_TRUE(log.matches({{"accel client", WM_COMMAND, kPrint}}));
    EXPECT_EQ(SHORT1FROMMP(log.entries()[0].mp2), CMDSRC_ACCELERATOR);
}

TEST_F(MenuTest, CloseRequestsReachTheClientAsWmClose) {
    sim.closeFrame(kFrameId);
    RunLoop();
    EXPECT_TRUE(log.matches({{"client", WM_CLOSE}, {"client", WM_SAVEAPPLICATION}}));
    EXPECT_FALSE(sim.scriptExhausted);  // the client's default WM_CLOSE posted WM_QUIT
}

}  // namespace
