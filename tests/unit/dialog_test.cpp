// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog manager and the controls: loading a template, WM_INITDLG,
// modal loops, dismissal, dialog keys, item text, buttons and entry fields.
#include <vector>

#include "tests/unit/layer_fixture.h"
#include "tests/support/message_log.h"

namespace {

// Loads dialogs from templates built in this file and checks the windows, the simulated host's
// peers and the results of the modal loops. The fixture binds the templates and makes an owner
// frame; each test loads a dialog by id, with a window procedure where WM_INITDLG or WM_SHOW
// matters. Steps such as sim.then, clickButton and pressEsc are queued before WinProcessDlg and
// are run by its loop, so they must be in place before the call. The calls that start with "do"
// act at once and need no loop.
constexpr USHORT kDialog = 100;
constexpr USHORT kSmallDialog = 101;
constexpr USHORT kLabel = 10, kEntry = 11, kOk = 12, kCheck = 13, kPicture = 14;
constexpr USHORT kClose = 1;

// Only the address of these bytes is compared, so they need not form a whole picture.
const unsigned char kPng[] = {0x89, 'P', 'N', 'G'};
// The id 5 is what the caption "#5" of the kPicture button refers to.
const pm::BitmapResource kBitmaps[] = {{5, kPng}};
// The 8 is the entry field's text limit, on which the expected cuts to eight characters rest.
const ENTRYFDATA kEntryData{sizeof(ENTRYFDATA), 8, 0, 0};

// The first item is the dialog frame itself and the rest are its children. Positions and sizes are
// in dialog units, and the order matters: the children are expected in it, and the first one with
// WS_TABSTOP, kEntry, gets the focus.
const pm::DlgItem kDialogItems[] = {
    {WC_FRAME, kDialog, "Test dialog", WS_VISIBLE | FS_DLGBORDER, 10, 20, 100, 50, FCF_TITLEBAR | FCF_DLGBORDER,
     pm::kNoColor, 0x00FF00},
    {WC_STATIC, kLabel, "Label", WS_VISIBLE | SS_TEXT | DT_CENTER, 4, 30, 40, 8, 0, 0xFF0000, pm::kNoColor,
     "12.Courier"},
    {WC_ENTRYFIELD, kEntry, "start", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 4, 20, 60, 12, 0, pm::kNoColor, pm::kNoColor,
     nullptr, &kEntryData},
    {WC_BUTTON, kOk, "~OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 4, 4, 30, 12},
    {WC_BUTTON, kCheck, "Check", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 40, 4, 40, 10},
    {WC_BUTTON, kPicture, "#5", WS_VISIBLE | BS_BITMAP, 70, 30, 20, 20},
};
// The frame has no WS_VISIBLE, unlike the one above, so loading leaves it hidden and the modal
// loop has to show it.
const pm::DlgItem kSmallDialogItems[] = {
    {WC_FRAME, kSmallDialog, "Small", FS_DLGBORDER, 0, 0, 50, 30, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER},
    {WC_BUTTON, kClose, "Close", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 2, 2, 30, 12},
};
// With y counted upwards, the field kName ends at 90 + 12 = 102 and its label starts at 104, a gap
// of 2. kFar ends at 52 and its label starts at 80, a gap of 28. kAside spans x from 10 to 110,
// while its label starts at 120. Each field also comes before or after its label in the list, so
// the order alone cannot decide.
constexpr USHORT kFormDialog = 102;
constexpr USHORT kNameLabel = 20, kName = 21, kFarLabel = 22, kFar = 23, kAsideLabel = 24, kAside = 25;
// Labels above their fields: just above, too far above, and beside.
const pm::DlgItem kFormItems[] = {
    {WC_FRAME, kFormDialog, "Form", FS_DLGBORDER, 0, 0, 200, 120, FCF_TITLEBAR | FCF_DLGBORDER},
    {WC_ENTRYFIELD, kName, "", WS_VISIBLE | WS_TABSTOP, 10, 90, 100, 12, 0, pm::kNoColor, pm::kNoColor, nullptr,
     &kEntryData},
    {WC_STATIC, kNameLabel, "~Name of the file", WS_VISIBLE | SS_TEXT, 10, 104, 100, 8},
    {WC_STATIC, kFarLabel, "Too far", WS_VISIBLE | SS_TEXT, 10, 80, 100, 8},
    {WC_ENTRYFIELD, kFar, "", WS_VISIBLE | WS_TABSTOP, 10, 40, 100, 12, 0, pm::kNoColor, pm::kNoColor, nullptr,
     &kEntryData},
    {WC_STATIC, kAsideLabel, "Beside", WS_VISIBLE | SS_TEXT, 120, 24, 60, 8},
    {WC_ENTRYFIELD, kAside, "", WS_VISIBLE | WS_TABSTOP, 10, 10, 100, 12, 0, pm::kNoColor, pm::kNoColor, nullptr,
     &kEntryData},
};
const pm::DlgTemplate kDialogs[] = {
    {kDialog, 437, kDialogItems}, {kSmallDialog, 437, kSmallDialogItems}, {kFormDialog, 437, kFormItems}};

pm::ResourceModule DialogModule() {
    pm::ResourceModule module;
    module.dialogs = kDialogs;
    module.bitmaps = kBitmaps;
    return module;
}
// Bound by address, so it must outlive the dialogs loaded from it. It has to stay below the tables
// it refers to.
const pm::ResourceModule kModule = DialogModule();

class DialogTest : public LayerTest {
protected:
    // Resources are bound before any Load, which finds its template by id alone.
    DialogTest() {
        pm::BindResources(&kModule);
        owner = CreateFrame(FCF_TITLEBAR, 1, WS_VISIBLE);
    }
    // With no procedure given, the dialog runs on the default behaviour. The desktop is the parent
    // and the frame is only the owner, so the position is not relative to the frame.
    HWND Load(USHORT id, PFNWP proc = nullptr, PVOID params = nullptr) {
        return WinLoadDlg(HWND_DESKTOP, owner, proc, 0, id, params);
    }
    HWND owner;
    MessageLog log;
};

TEST_F(DialogTest, ItemsComeInTemplateOrderInDialogUnits) {
    const HWND dialog = Load(kDialog);
    ASSERT_NE(dialog, NULLHANDLE);
    // 8 x 16 pixel characters: a dialog unit is 2 pixels each way.
    const SWP swp = PosOf(dialog);
    EXPECT_EQ(swp.x, 20);
    EXPECT_EQ(swp.y, 40);
    EXPECT_EQ(swp.cx, 200);
    EXPECT_EQ(swp.cy, 100);

    // The enumeration gives the direct children only, from the top of the z-order down, so the
    // first item of the template ends up topmost.
    std::vector<USHORT> ids;
    const HENUM henum = WinBeginEnumWindows(dialog);
    for (HWND hwnd; (hwnd = WinGetNextWindow(henum)) != NULLHANDLE;) ids.push_back(WinQueryWindowUShort(hwnd, QWS_ID));
    WinEndEnumWindows(henum);
    EXPECT_EQ(ids, (std::vector<USHORT>{kLabel, kEntry, kOk, kCheck, kPicture}));

    // The template's 4, 20, 60, 12 doubled, relative to the dialog.
    const SWP entry = PosOf(WinWindowFromID(dialog, kEntry));
    EXPECT_EQ(entry.x, 8);
    EXPECT_EQ(entry.y, 40);
    EXPECT_EQ(entry.cx, 120);
    EXPECT_EQ(entry.cy, 24);
    EXPECT_EQ(WinQueryWindow(WinWindowFromID(dialog, kEntry), QW_OWNER), dialog);
    EXPECT_EQ(WinQueryWindow(dialog, QW_OWNER), owner);
}

TEST_F(DialogTest, PresentationParametersControlDataAndBitmapsReachThePeers) {
    const HWND dialog = Load(kDialog);
    const pm::PeerSpec& frame = sim.peer(dialog)->peerSpec;
    EXPECT_EQ(frame.windowClass, WC_FRAME);
    EXPECT_EQ(frame.frameFlags, FCF_TITLEBAR | FCF_DLGBORDER);
    EXPECT_EQ(frame.background, 0x00FF00);
    EXPECT_EQ(frame.owner, owner);
    const pm::PeerSpec& label = sim.peer(WinWindowFromID(dialog, kLabel))->peerSpec;
    EXPECT_EQ(label.foreground, 0xFF0000);
    EXPECT_EQ(label.font, "12.Courier");
    EXPECT_EQ(label.style & DT_CENTER, DT_CENTER);
    const pm::PeerSpec& picture = sim.peer(WinWindowFromID(dialog, kPicture))->peerSpec;
    ASSERT_TRUE(picture.bitmap.has_value());
    // A comparison of pointers: the peer refers to the resource's own bytes and not to a copy.
    EXPECT_EQ(picture.bitmap->png.data(), kPng);
    EXPECT_EQ(sim.peer(WinWindowFromID(dialog, kEntry))->textLimit, 8u);
    EXPECT_EQ(sim.peer(WinWindowFromID(dialog, kEntry))->store->text(), "start");
}

// visible starts out true, so the later check for false can pass only if the procedure really ran.
struct InitSeen {
    HWND mp1 = NULLHANDLE;
    PVOID mp2 = nullptr;
    bool visible = true;
    int calls = 0;
};
// A window procedure is a plain function with no room for a capture, so it reports through this
// global. The test resets it before loading.
InitSeen g_init;

MRESULT RecordInit(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_INITDLG) return WinDefDlgProc(hwnd, msg, mp1, mp2);
    // The old count is read while the new value is built, so calls goes up although the whole
    // struct is replaced.
    g_init = InitSeen{HWNDFROMMP(mp1), mp2, WinIsWindowVisible(hwnd) != FALSE, g_init.calls + 1};
    // FALSE says the procedure set no focus, which leaves the dialog manager to put it on the
    // first tab stop.
    return MRFROMLONG(FALSE);
}

MRESULT FocusOkButton(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_INITDLG) return WinDefDlgProc(hwnd, msg, mp1, mp2);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, kOk));
    // TRUE says the focus has been set here; with FALSE it would go to the entry field.
    return MRFROMLONG(TRUE);
}

TEST_F(DialogTest, InitDialogGetsTheFirstTabStopAndTheParametersBeforeItIsShown) {
    int params = 0;
    g_init = InitSeen{};
    const HWND dialog = Load(kDialog, RecordInit, &params);
    EXPECT_EQ(g_init.calls, 1);
    // kLabel comes first in the template but has no WS_TABSTOP, so kEntry is the one passed.
    EXPECT_EQ(g_init.mp1, WinWindowFromID(dialog, kEntry));
    EXPECT_EQ(g_init.mp2, &params);
    EXPECT_FALSE(g_init.visible);
    EXPECT_TRUE(WinIsWindowVisible(dialog));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dialog, kEntry));  // FALSE: the first tab stop
}

MRESULT DismissWhileInitialising(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The dismissal happens before WinLoadDlg has returned, so the result 5 has to be kept until
    // WinProcessDlg asks for it.
    if (msg == WM_INITDLG) WinDismissDlg(hwnd, 5);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(DialogTest, ADialogDismissedWhileItInitialisesIsNeverShown) {
    WinSetFocus(HWND_DESKTOP, owner);
    const HWND dialog = Load(kDialog, DismissWhileInitialising);
    ASSERT_NE(dialog, NULLHANDLE);
    EXPECT_FALSE(WinIsWindowVisible(dialog));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), owner);
    // The loop returns the stored result without showing the dialog or taking the focus from the
    // owner.
    EXPECT_EQ(WinProcessDlg(dialog), 5u);
    EXPECT_FALSE(WinIsWindowVisible(dialog));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), owner);
    EXPECT_TRUE(WinIsWindowEnabled(owner));
}

TEST_F(DialogTest, AProcedureThatSetsTheFocusKeepsIt) {
    const HWND dialog = Load(kDialog, FocusOkButton);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dialog, kOk));
}

TEST_F(DialogTest, AHiddenDialogIsShownByItsModalLoopWhichDisablesTheOwner) {
    const HWND dialog = Load(kSmallDialog);
    EXPECT_FALSE(WinIsWindowVisible(dialog));
    // Both flags start with the opposite of the expected value, so a step that did not run would
    // fail the test.
    bool ownerEnabledInside = true;
    bool shownInside = false;
    sim.then([&] {
        ownerEnabledInside = WinIsWindowEnabled(owner) != FALSE;
        shownInside = WinIsWindowVisible(dialog) != FALSE;
    });
    sim.clickButton(kSmallDialog, kClose);

    EXPECT_EQ(WinProcessDlg(dialog), kClose);  // WinDefDlgProc dismisses with the command id
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(shownInside);
    EXPECT_TRUE(WinIsWindowEnabled(owner));
    // Dismissing hides the dialog but does not destroy it; its handle stays valid for whoever
    // loaded it.
    EXPECT_TRUE(WinIsWindow(hab, dialog));
    EXPECT_FALSE(WinIsWindowVisible(dialog));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), owner);
}

TEST_F(DialogTest, AModalDialogComesUpActiveAlsoWhileAnotherProgramHasTheFocus) {
    sim.foreignFocus = 0x2200005;
    // Tells the layer that none of its own windows has the focus, to match the foreign window set
    // above.
    pm::input::FocusChanged(NULLHANDLE);
    const HWND dialog = Load(kSmallDialog);
    // Starts at -1, so 1 shows both that the step ran and that the dialog was activated exactly
    // once.
    int activations = -1;
    HWND active = NULLHANDLE;
    sim.then([&] {
        activations = sim.peer(dialog)->activations;
        active = WinQueryActiveWindow(HWND_DESKTOP);
    });
    sim.clickButton(kSmallDialog, kClose);

    WinProcessDlg(dialog);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(active, dialog);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), owner) << "then back to the owner, as always";
}

TEST_F(DialogTest, NestedDialogsEndInnermostFirstByTheirKeys) {
    const HWND outer = Load(kDialog);
    ULONG innerResult = 0;
    // This step runs inside the outer loop and starts the inner one. Esc is queued before the
    // inner loop, which uses it up; Enter is queued only after that loop has returned, so it
    // reaches the outer dialog.
    sim.then([&] {
        const HWND inner = WinLoadDlg(HWND_DESKTOP, outer, nullptr, 0, kSmallDialog, nullptr);
        sim.pressEsc();
        innerResult = WinProcessDlg(inner);
        sim.pressEnter();
    });
    // Enter gives DID_OK and not kOk, 12: the template marks no button as the default.
    EXPECT_EQ(WinProcessDlg(outer), DID_OK);
    EXPECT_EQ(innerResult, DID_CANCEL);
    EXPECT_EQ(sim.pendingSteps(), 0u);
    EXPECT_FALSE(sim.scriptExhausted);
}

TEST_F(DialogTest, ADialogDestroyedInItsLoopEndsItWithAnError) {
    const HWND dialog = Load(kDialog);
    sim.then([&] { WinDestroyWindow(dialog); });
    EXPECT_EQ(WinProcessDlg(dialog), DID_ERROR);
    // The handle is dead by now, and a dead or null handle gets the same error at once instead of
    // a loop that cannot end.
    EXPECT_EQ(WinProcessDlg(dialog), DID_ERROR);
    EXPECT_EQ(WinProcessDlg(NULLHANDLE), DID_ERROR);
}

// The closing rule of the program's dialogs: dismiss, then destroy at once.
TEST_F(DialogTest, ADismissalSurvivesTheDestroyThatFollowsIt) {
    const HWND dialog = Load(kDialog);
    // The result has to be kept apart from the window: here the destroy comes before the loop can
    // look at it, and 7 must win over DID_ERROR.
    sim.then([&] {
        WinDismissDlg(dialog, 7);
        WinDestroyWindow(dialog);
    });
    EXPECT_EQ(WinProcessDlg(dialog), 7u);
}

TEST_F(DialogTest, ADismissalBeforeTheLoopEndsItAtOnce) {
    const HWND dialog = Load(kDialog);
    WinDismissDlg(dialog, 3);
    EXPECT_FALSE(WinIsWindowVisible(dialog));
    EXPECT_EQ(WinProcessDlg(dialog), 3u);
    // Zero for the sum means the loop ran no step and the host posted no quit.
    EXPECT_EQ(sim.stepsRun + sim.quitsPosted, 0);
}

MRESULT DestroyWhenHidden(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // A zero mp1 means the window is being hidden. The handle is already gone when the message
    // goes on to WinDefDlgProc.
    if (msg == WM_SHOW && !LONGFROMMP(mp1)) WinDestroyWindow(hwnd);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The dismissal hides the dialog, and the dialog may go away as it hears so.
TEST_F(DialogTest, ADialogThatDestroysItselfWhenHiddenCanBeDismissed) {
    // No loop is running here, so nothing but the dismissal itself touches the window after its
    // destruction.
    const HWND early = Load(kDialog, DestroyWhenHidden);
    EXPECT_TRUE(WinDismissDlg(early, 3));
    EXPECT_FALSE(WinIsWindow(hab, early));

    // The same within a loop, which must still return 4 although its window has gone.
    const HWND modal = Load(kDialog, DestroyWhenHidden);
    sim.then([&] { EXPECT_TRUE(WinDismissDlg(modal, 4)); });
    EXPECT_EQ(WinProcessDlg(modal), 4u);
    EXPECT_FALSE(WinIsWindow(hab, modal));
}

TEST_F(DialogTest, WmQuitInsideTheLoopEndsItAndStaysForTheOuterLoop) {
    const HWND dialog = Load(kDialog);
    // Nothing is queued, so the host posts a quit as soon as the loop waits for input.
    WinProcessDlg(dialog);
    EXPECT_EQ(sim.quitsPosted, 1);
    QMSG qmsg{};
    EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
    // Still one: the outer loop received the same quit that ended the dialog, not a second one.
    EXPECT_EQ(sim.quitsPosted, 1);
}

TEST_F(DialogTest, CloseFromTheSystemMenuCancelsAStandAloneDialog) {
    const HWND dialog = Load(kSmallDialog);
    sim.closeFrame(kSmallDialog);
    EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
}

TEST_F(DialogTest, ItemTextByIdIsCutToTheBufferAndTheEntryFieldsLimit) {
    const HWND dialog = Load(kDialog);
    EXPECT_TRUE(WinSetDlgItemText(dialog, kLabel, "New"));
    EXPECT_EQ(sim.peer(WinWindowFromID(dialog, kLabel))->text, "New");
    // Room for two characters and the NUL, so "New" is cut to "Ne", while the length asked for
    // next is the full 3.
    char buffer[3];
    EXPECT_EQ(WinQueryDlgItemText(dialog, kLabel, sizeof buffer, buffer), 2u);
    EXPECT_STREQ(buffer, "Ne");
    EXPECT_EQ(WinQueryDlgItemTextLength(dialog, kLabel), 3);

    WinSetDlgItemText(dialog, kEntry, "0123456789");
    EXPECT_EQ(WinQueryDlgItemTextLength(dialog, kEntry), 8);
    char entry[16];
    WinQueryDlgItemText(dialog, kEntry, sizeof entry, entry);
    EXPECT_STREQ(entry, "01234567");
    // An unknown id gives length 0 and also empties the buffer, which still held the previous
    // text.
    EXPECT_EQ(WinQueryDlgItemText(dialog, 999, sizeof entry, entry), 0u);
    EXPECT_STREQ(entry, "");
}

TEST_F(DialogTest, TheEntryFieldsSelectionAndTypedTextLiveInItsStore) {
    const HWND dialog = Load(kDialog);
    // Selects all five characters of "start", so the typed "new" replaces them. That leaves 3 of 8
    // places used and lets five more digits in. The field has the focus from loading.
    WinSendDlgItemMsg(dialog, kEntry, EM_SETSEL, MPFROM2SHORT(0, 5), MPVOID);
    EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dialog, kEntry, EM_QUERYSEL, MPVOID, MPVOID)), MAKELONG(0, 5));
    sim.doTypeText("new");
    char entry[16];
    WinQueryDlgItemText(dialog, kEntry, sizeof entry, entry);
    EXPECT_STREQ(entry, "new");
    sim.doTypeText("0123456789");  // a user cannot type past the limit of 8
    WinQueryDlgItemText(dialog, kEntry, sizeof entry, entry);
    EXPECT_STREQ(entry, "new01234");
}

TEST_F(DialogTest, PushButtonsPostCommandsCheckBoxesToggleAndTell) {
    const HWND dialog = Load(kDialog);
    log.watch(dialog, "dialog");
    const HWND check = WinWindowFromID(dialog, kCheck);

    sim.doClickButton(kDialog, kCheck);
    // A check box notifies its owner by a sent message, with the id in the low half of mp1 and the
    // notification code 1 in the high half.
    EXPECT_TRUE(log.matches({{"dialog", WM_CONTROL, MAKELONG(kCheck, 1)}}));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(check, BM_QUERYCHECK, MPVOID, MPVOID)), 1u);
    EXPECT_TRUE(sim.peer(check)->checked);
    // BM_SETCHECK returns the state before the change, here 1.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(check, BM_SETCHECK, MPFROMSHORT(0), MPVOID)), 1u);
    EXPECT_FALSE(sim.peer(check)->checked);

    log.clear();
    sim.doClickButton(kDialog, kOk);
    EXPECT_TRUE(log.matches({}));  // posted, not sent
    QMSG qmsg{};
    // The command waits in the queue until it is fetched, so a push button does not run the
    // dialog's handler from within the click.
    ASSERT_TRUE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
    EXPECT_EQ(qmsg.hwnd, dialog);
    EXPECT_EQ(qmsg.msg, WM_COMMAND);
    EXPECT_EQ(SHORT1FROMMP(qmsg.mp1), kOk);
    EXPECT_EQ(SHORT1FROMMP(qmsg.mp2), CMDSRC_PUSHBUTTON);
}

TEST_F(DialogTest, AUserCannotReachADisabledButton) {
    const HWND dialog = Load(kDialog);
    log.watch(dialog, "dialog");
    WinEnableWindow(WinWindowFromID(dialog, kCheck), FALSE);
    sim.doClickButton(kDialog, kCheck);
    EXPECT_EQ(sim.inputsRefused, 1);
    // No notification either: the click stops at the host and does not reach the dialog.
    EXPECT_TRUE(log.matches({}));
}

TEST_F(DialogTest, AnEntryFieldIsLabelledByTheStaticTextJustAboveIt) {
    const HWND dialog = Load(kFormDialog);
    ASSERT_NE(dialog, NULLHANDLE);
    // The "~" that marks the mnemonic stays in the label.
    EXPECT_EQ(sim.peer(WinWindowFromID(dialog, kName))->label, "~Name of the file");
    EXPECT_EQ(sim.peer(WinWindowFromID(dialog, kFar))->label, "");    // 28 units above: another line's
    EXPECT_EQ(sim.peer(WinWindowFromID(dialog, kAside))->label, "");  // above, but not over it
}

}  // namespace
