// SPDX-License-Identifier: GPL-3.0-or-later
// Window records: destruction, relations, window words, text and enumeration.
#include <string>
#include <vector>

#include "pm/pres_params.h"
#include "tests/unit/layer_fixture.h"
#include "tests/support/message_log.h"

namespace {

// Drives window calls against the simulated host and checks three views of the outcome: what the
// calls return, which messages the windows received, and what the host's peers hold. The log names
// each watched window and keeps its messages in order, so a test starts watching, or clears the
// log, after its setup to leave only the messages it is about. Window procedures are lambdas
// without captures, since only those convert to a plain function pointer, and they share state
// with their test through static variables.
class WindowTest : public LayerTest {
protected:
    MessageLog log;
};

TEST_F(WindowTest, DestroyTakesChildrenFirstAndTellsEachWindow) {
    const HWND frame = CreateFrame(0);
    const HWND first = CreateChild(frame, 1);
    const HWND grandchild = CreateChild(first, 3);
    const HWND second = CreateChild(frame, 2);
    log.watch(frame, "frame");
    log.watch(first, "first");
    log.watch(grandchild, "grandchild");
    log.watch(second, "second");
    // Focus, clipboard viewer and clipboard owner are placed on windows about to die, so that the
    // queries at the end show each of these references being cleared.
    WinSetFocus(HWND_DESKTOP, grandchild);
    WinSetClipbrdViewer(hab, second);
    WinOpenClipbrd(hab);
    WinSetClipbrdOwner(hab, first);
    WinCloseClipbrd(hab);
    // Drops the focus and clipboard messages of the setup; only the destruction is compared.
    log.clear();

    EXPECT_TRUE(WinDestroyWindow(frame));
    // The walk goes depth first: grandchild before first, then second, and the frame last of all.
    EXPECT_TRUE(log.matches(
        {{"grandchild", WM_DESTROY}, {"first", WM_DESTROY}, {"second", WM_DESTROY}, {"frame", WM_DESTROY}}));
    for (HWND hwnd : {frame, first, grandchild, second}) EXPECT_FALSE(WinIsWindow(hab, hwnd));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), NULLHANDLE);
    EXPECT_EQ(WinQueryClipbrdViewer(hab), NULLHANDLE);
    EXPECT_EQ(WinQueryClipbrdOwner(hab), NULLHANDLE);
    EXPECT_EQ(sim.windows().size(), 0u);  // every peer went with its window
}

// While a window handles WM_DESTROY its parent is still there to ask.
TEST_F(WindowTest, TheParentIsStillAWindowDuringAChildsDestroy) {
    static HWND s_parentSeen;
    static PFNWP s_previous;
    const HWND frame = CreateFrame(0);
    const HWND child = CreateChild(frame, 1);
    s_previous = WinSubclassWindow(child, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        // Used as a flag: 1 if the parent was still a window when asked from inside the message, 0
        // if not.
        if (msg == WM_DESTROY) s_parentSeen = WinIsWindow(NULLHANDLE, WinQueryWindow(hwnd, QW_PARENT)) ? 1 : 0;
        return s_previous(hwnd, msg, mp1, mp2);
    });
    // Statics outlive a run of the test, so they are set again before use.
    s_parentSeen = 0;
    WinDestroyWindow(frame);
    EXPECT_EQ(s_parentSeen, 1u);
}

// Each child makes a sibling as it goes, three in all: none outlives the parent.
TEST_F(WindowTest, ChildrenMadeWhileTheirSiblingsAreDestroyedGoToo) {
    static int s_made;
    // A lambda cannot name itself, so it reaches its own address through this static to subclass
    // the sibling it makes.
    static PFNWP s_makeSibling;
    s_makeSibling = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        // The count ends the chain. The first child makes one sibling, that one a second, the
        // second a third, and the third finds s_made at 3 and makes none.
        if (msg == WM_DESTROY && s_made < 3) {
            ++s_made;
            const HWND parent = WinQueryWindow(hwnd, QW_PARENT);
            WinSubclassWindow(
                WinCreateWindow(parent, WC_STATIC, "", 0, 0, 0, 0, 0, parent, HWND_BOTTOM, 9, nullptr, nullptr),
                s_makeSibling);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    };
    s_made = 0;
    const HWND frame = CreateFrame(0);
    WinSubclassWindow(CreateChild(frame, 1), s_makeSibling);

    // Working from a list of children taken at the start would miss the siblings added during the
    // walk and leave their peers behind.
    EXPECT_TRUE(WinDestroyWindow(frame));
    EXPECT_EQ(s_made, 3);
    EXPECT_EQ(sim.windows().size(), 0u);
}

// A child that takes its parent down from its own WM_DESTROY outlives the
// parent for the rest of that message: it has no siblings left to ask for.
TEST_F(WindowTest, AChildThatDestroysItsParentCanStillAskForItsNeighbours) {
    static PFNWP s_previous;
    static HWND s_next;
    const HWND frame = CreateFrame(0);
    const HWND child = CreateChild(frame, 1);
    CreateChild(frame, 2);
    s_previous = WinSubclassWindow(child, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_DESTROY) {
            // Runs inside the child's own destruction, so two destroy calls are in progress at
            // once. The frame takes the other child with it, which leaves the next query no
            // neighbour to find.
            WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
            s_next = WinQueryWindow(hwnd, QW_NEXT);
        }
        return s_previous(hwnd, msg, mp1, mp2);
    });
    // Starts at something other than the expected answer, so NULLHANDLE below also proves that the
    // handler ran.
    s_next = HWND_DESKTOP;
    EXPECT_TRUE(WinDestroyWindow(child));
    EXPECT_EQ(s_next, NULLHANDLE);
    EXPECT_FALSE(WinIsWindow(hab, frame));
    EXPECT_FALSE(WinIsWindow(hab, child));
    EXPECT_EQ(sim.windows().size(), 0u);
}

TEST_F(WindowTest, RelationsFollowTheTreeFrontToBack) {
    const HWND frame = CreateFrame(0);
    const HWND back = CreateChild(frame, 1);
    // HWND_TOP puts this window before its older sibling, and the owner is that sibling while the
    // parent is the frame, so a mix-up of owner and parent would show.
    const HWND front = WinCreateWindow(frame, WC_STATIC, "", 0, 0, 0, 0, 0, back, HWND_TOP, 2, nullptr, nullptr);

    EXPECT_EQ(WinQueryWindow(frame, QW_PARENT), HWND_DESKTOP);
    EXPECT_EQ(WinQueryWindow(front, QW_PARENT), frame);
    EXPECT_EQ(WinQueryWindow(front, QW_OWNER), back);
    // The sibling chain runs from top to bottom: front, back, then NULLHANDLE.
    EXPECT_EQ(WinQueryWindow(frame, QW_TOP), front);
    EXPECT_EQ(WinQueryWindow(frame, QW_BOTTOM), back);
    EXPECT_EQ(WinQueryWindow(front, QW_NEXT), back);
    EXPECT_EQ(WinQueryWindow(back, QW_PREV), front);
    EXPECT_EQ(WinQueryWindow(back, QW_NEXT), NULLHANDLE);
    EXPECT_EQ(WinWindowFromID(frame, 1), back);
    EXPECT_EQ(WinWindowFromID(frame, 3), NULLHANDLE);

    std::vector<HWND> enumerated;
    const HENUM henum = WinBeginEnumWindows(frame);
    WinDestroyWindow(back);  // gone before its turn: skipped
    for (HWND hwnd; (hwnd = WinGetNextWindow(henum)) != NULLHANDLE;) enumerated.push_back(hwnd);
    EXPECT_TRUE(WinEndEnumWindows(henum));
    // front is still listed although its owner was just destroyed.
    EXPECT_EQ(enumerated, std::vector<HWND>{front});
}

TEST_F(WindowTest, WindowWordsHoldTheIdAndTheUserWord) {
    const HWND w = CreateChild(HWND_DESKTOP, 5);
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 5);
    EXPECT_TRUE(WinSetWindowUShort(w, QWS_ID, FID_CLIENT));
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), FID_CLIENT);

    int record = 0;
    EXPECT_TRUE(WinSetWindowPtr(w, QWL_USER, &record));
    EXPECT_EQ(WinQueryWindowPtr(w, QWL_USER), &record);
    // Writes the same word as the pointer call above. The whole pointer-sized word has to be
    // replaced: read back as a pointer it is 0x12345678, with no upper half left over from the
    // address of record.
    EXPECT_TRUE(WinSetWindowULong(w, QWL_USER, 0x12345678));
    EXPECT_EQ(WinQueryWindowULong(w, QWL_USER), 0x12345678u);
    EXPECT_EQ(WinQueryWindowPtr(w, QWL_USER), reinterpret_cast<PVOID>(std::uintptr_t{0x12345678}));

    // No window word is at 4 here, so the write fails and the read gives 0.
    EXPECT_FALSE(WinSetWindowULong(w, 4, 1));
    EXPECT_EQ(WinQueryWindowULong(w, 4), 0u);
}

TEST_F(WindowTest, TextTravelsThroughMessagesThatASubclassSees) {
    const HWND w = CreateChild(HWND_DESKTOP, 1);
    log.watch(w, "w");
    EXPECT_TRUE(WinSetWindowText(w, "Hello"));
    char buffer[4];
    // Four bytes hold three characters and the terminator. The result counts the characters
    // copied, without the terminator.
    EXPECT_EQ(WinQueryWindowText(w, sizeof buffer, buffer), 3);
    EXPECT_STREQ(buffer, "Hel");
    // The length is that of the full text, whatever the last buffer could hold.
    EXPECT_EQ(WinQueryWindowTextLength(w), 5);
    EXPECT_EQ(sim.peer(w)->text, "Hello");
    // One message for the set and one for each of the two queries; reading the peer's text
    // directly sends none.
    EXPECT_TRUE(log.matches({{"w", WM_SETWINDOWPARAMS}, {"w", WM_QUERYWINDOWPARAMS}, {"w", WM_QUERYWINDOWPARAMS}}));
}

TEST_F(WindowTest, SubclassingReturnsThePreviousProcedure) {
    const HWND w = CreateChild(HWND_DESKTOP, 1);
    const PFNWP mine = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        return msg == WM_USER ? MRFROMLONG(42) : WinDefWindowProc(hwnd, msg, mp1, mp2);
    };
    const PFNWP previous = WinSubclassWindow(w, mine);
    EXPECT_NE(previous, nullptr);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPVOID, MPVOID)), 42u);
    // Each call returns the procedure it replaces, so putting the old one back hands out mine.
    EXPECT_EQ(WinSubclassWindow(w, previous), mine);
}

TEST_F(WindowTest, ShowAndEnableTellThePeerAndTheWindowOnce) {
    const HWND frame = CreateFrame(0);
    const HWND child = CreateChild(frame, 1);
    log.watch(frame, "frame");
    EXPECT_FALSE(WinIsWindowVisible(child));  // its frame is hidden
    WinShowWindow(frame, TRUE);
    // The frame is already shown, so this must add no second WM_SHOW to the log.
    WinShowWindow(frame, TRUE);
    EXPECT_TRUE(WinIsWindowVisible(child));
    EXPECT_TRUE(sim.peer(frame)->visible);
    WinEnableWindow(frame, FALSE);
    EXPECT_FALSE(WinIsWindowEnabled(frame));
    EXPECT_FALSE(sim.peer(frame)->enabled);
    EXPECT_TRUE(log.matches({{"frame", WM_SHOW, TRUE}, {"frame", WM_ENABLE, FALSE}}));
}

TEST_F(WindowTest, FocusMovesWithNoticesToBothWindowsAndActivatesTheFrame) {
    const HWND frame = CreateFrame(0, 1, WS_VISIBLE);
    const HWND a = CreateChild(frame, 1);
    const HWND b = CreateChild(frame, 2);
    // Done before watching, so the log begins with a losing the focus.
    WinSetFocus(HWND_DESKTOP, a);
    log.watch(a, "a");
    log.watch(b, "b");

    WinSetFocus(HWND_DESKTOP, b);
    // The window losing the focus hears of it before the one gaining it.
    EXPECT_TRUE(log.matches({{"a", WM_SETFOCUS}, {"b", WM_SETFOCUS}}));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
    EXPECT_EQ(sim.peerFocus(), b);

    // The host reports focus it moved itself: the layer follows without telling the peer back.
    pm::input::FocusChanged(a);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a);
    // Still b, because the peers were not asked to move anything.
    EXPECT_EQ(sim.peerFocus(), b);
    // NULLHANDLE means that none of the program's windows has the focus, which also leaves no
    // active window.
    pm::input::FocusChanged(NULLHANDLE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), NULLHANDLE);
}

// A window given a background but no text colour gets the one that reads
// on it, so the desktop theme's text colour never lands on a fixed ground.
TEST_F(WindowTest, AFixedBackgroundComesWithAReadableTextColour) {
    struct Case {
        LONG foreground, background, wantForeground;
    };
    // -1 stands for a colour not given. Dark 0x000080 gets white text and mid-grey 0x808080 gets
    // black. A given text colour is kept whatever the background, and with neither colour given
    // both stay -1.
    const Case cases[] = {
        {-1, 0xFFFFFF, 0x000000},       {-1, 0x00FFFF, 0x000000}, {-1, 0xCFCFCF, 0x000000},
        {-1, 0x000080, 0xFFFFFF},       {-1, 0x000000, 0xFFFFFF}, {-1, 0x808080, 0x000000},
        {0xFF0000, 0x0000FF, 0xFF0000}, {0x00FF00, -1, 0x00FF00}, {-1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.foreground) + " on " + std::to_string(c.background));
        pm::PresParams pres{c.foreground, c.background, ""};
        const HWND hwnd =
            WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 1, nullptr, &pres);
        ASSERT_NE(sim.peer(hwnd), nullptr);
        EXPECT_EQ(sim.peer(hwnd)->peerSpec.foreground, c.wantForeground);
        EXPECT_EQ(sim.peer(hwnd)->peerSpec.background, c.background);
        WinDestroyWindow(hwnd);
    }
}

TEST_F(WindowTest, AnotherProgramsFocusedWindowHasAHandleThatActivatesItAgain) {
    const HWND frame = CreateFrame(0, 1, WS_VISIBLE);
    const HWND a = CreateChild(frame, 1);
    WinSetFocus(HWND_DESKTOP, a);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a);

    // The window manager knows before the toolkit has reported the focus gone.
    sim.foreignFocus = 0x1400003;
    // The layer's own record still says a, so the host's answer about foreign windows has to take
    // precedence over it.
    const HWND editor = WinQueryFocus(HWND_DESKTOP);
    EXPECT_NE(editor, NULLHANDLE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), editor) << "one handle per window";
    // The handle serves focus calls, but it is not one of the layer's windows.
    EXPECT_FALSE(WinIsWindow(hab, editor));
    pm::input::FocusChanged(NULLHANDLE);  // the toolkit's report follows
    sim.foreignFocus = 0x1600009;
    const HWND terminal = WinQueryFocus(HWND_DESKTOP);
    EXPECT_NE(terminal, editor);
    // Back to the first foreign window, which editor has to go on naming.
    sim.foreignFocus = 0x1400003;

    WinSetFocus(HWND_DESKTOP, a);
    // Taking the focus back from another program needs a new activation of the frame, on top of
    // the earlier one.
    EXPECT_EQ(sim.peer(frame)->activations, 2);
    EXPECT_FALSE(sim.foreignFocus) << "our frame took the activation";
    // Watched only now, after a has regained the focus, so the log holds just its loss.
    log.watch(a, "a");
    EXPECT_TRUE(WinSetFocus(HWND_DESKTOP, editor));
    // The handle leads back to the host's own id for that window.
    EXPECT_EQ(sim.foreignActivations, std::vector<std::uint64_t>{0x1400003});
    EXPECT_TRUE(log.matches({{"a", WM_SETFOCUS}})) << "a lost the focus";
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), NULLHANDLE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), editor);

    // With no foreign window reported the query must not fall back on the old editor handle.
    sim.foreignFocus.reset();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE) << "none known";
}

TEST_F(WindowTest, CreationFailsForUnknownClassesParentsAndOwners) {
    // A handle that was once valid, used below first as a parent and then as an owner.
    const HWND dead = CreateChild(HWND_DESKTOP, 1);
    WinDestroyWindow(dead);
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "#99", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr),
              NULLHANDLE);
    EXPECT_EQ(CreateChild(dead, 1), NULLHANDLE);
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 0, 0, dead, HWND_TOP, 1, nullptr, nullptr),
              NULLHANDLE);
}

// A host that cannot make native windows.
class RefusingHost : public sim::SimHost {
public:
    // A null peer is how this host refuses a window.
    std::unique_ptr<pm::WindowPeer> createPeer(const pm::PeerSpec&, pm::WindowPeer*) override { return nullptr; }
};

// Uses no fixture, because the refusing host has to be in place before the session starts.
TEST(WindowCreationTest, AWindowTheDesktopCannotShowIsNotCreated) {
    RefusingHost host;
    sim::ScopedHost installed(host);
    const HAB hab = WinInitialize(0);
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr),
              NULLHANDLE);
    // The failed window must not stay linked under the desktop.
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), NULLHANDLE);
    // An object window needs no peer, so the same host does not stand in its way.
    EXPECT_NE(WinCreateWindow(HWND_OBJECT, WC_STATIC, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr),
              NULLHANDLE);
    WinTerminate(hab);
}

TEST_F(WindowTest, ObjectWindowsHaveNoPeer) {
    const HWND object = CreateChild(HWND_OBJECT, 1);
    ASSERT_NE(object, NULLHANDLE);
    EXPECT_EQ(sim.peer(object), nullptr);
    EXPECT_EQ(WinQueryWindow(object, QW_PARENT), HWND_OBJECT);
}

TEST_F(WindowTest, TerminatingTheSessionDestroysWhatIsLeft) {
    const HWND frame = CreateFrame(0);
    CreateChild(frame, 1);
    WinDestroyMsgQueue(hmq);
    // The frame and its child are left alive on purpose: ending the session has to destroy them
    // and stop the host once.
    EXPECT_TRUE(WinTerminate(hab));
    EXPECT_FALSE(WinIsWindow(hab, frame));
    EXPECT_EQ(sim.windows().size(), 0u);
    EXPECT_EQ(sim.stops, 1);
    // A new session can start after the old one has ended, with a working queue.
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    EXPECT_NE(hmq, NULLHANDLE);
}

TEST_F(WindowTest, NoDesktopNoSession) {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    // Set between the two sessions, so that the next WinInitialize is the one to meet it.
    sim.desktopAvailable = false;
    hab = WinInitialize(0);
    EXPECT_EQ(hab, NULLHANDLE);
    // The failure carries on: without a session there is neither a queue nor a window.
    EXPECT_EQ(WinCreateMsgQueue(hab, 0), NULLHANDLE);
    EXPECT_EQ(CreateFrame(0), NULLHANDLE);
}

}  // namespace
