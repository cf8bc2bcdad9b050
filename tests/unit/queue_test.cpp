// SPDX-License-Identifier: GPL-3.0-or-later
// The queue and the loop: sent before posted, WM_QUIT, stale handles, and the
// save request that comes with the program's normal end.
#include "tests/unit/layer_fixture.h"
#include "tests/support/message_log.h"
#include "pm/queue.h"

namespace {

// Numbers from WM_USER up are left to applications, so these do not collide with the system's own
// messages.
constexpr ULONG kFirst = WM_USER + 1;
constexpr ULONG kSecond = WM_USER + 2;
constexpr ULONG kThird = WM_USER + 3;

class QueueTest : public LayerTest {
protected:
    // Notes the messages that reach watched windows, in order and under the names given to watch.
    // It is not emptied between checks, so each expected list repeats what came before.
    MessageLog log;
};

TEST_F(QueueTest, SentMessagesRunAtOncePostedOnesWhenTheLoopTakesThem) {
    const HWND a = CreateChild(HWND_DESKTOP, 1);
    const HWND b = CreateChild(HWND_DESKTOP, 2);
    log.watch(a, "a");
    log.watch(b, "b");

    WinPostMsg(a, kFirst, MPVOID, MPVOID);
    // The send goes straight to the window and overtakes the message posted to a just before it.
    // The two posts wait for the loop and keep their order, although they are for different
    // windows.
    WinSendMsg(b, kSecond, MPVOID, MPVOID);
    WinPostMsg(b, kThird, MPVOID, MPVOID);
    EXPECT_TRUE(log.matches({{"b", kSecond}}));

    RunLoop();
    EXPECT_TRUE(log.matches({{"b", kSecond}, {"a", kFirst}, {"b", kThird}}));
}

TEST_F(QueueTest, QueuedMessagesComeBeforeTheHostIsAskedForInput) {
    const HWND a = CreateChild(HWND_DESKTOP, 1);
    log.watch(a, "a");
    // The step is a scripted piece of host input, run only when the loop finds nothing queued.
    sim.then([&] { WinPostMsg(a, kThird, MPVOID, MPVOID); });
    WinPostMsg(a, kFirst, MPVOID, MPVOID);
    WinPostMsg(a, kSecond, MPVOID, MPVOID);

    QMSG qmsg{};
    ASSERT_TRUE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
    WinDispatchMsg(hab, &qmsg);
    ASSERT_TRUE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
    WinDispatchMsg(hab, &qmsg);
    EXPECT_EQ(sim.stepsRun, 0);

    // The queue is empty now, so this one call runs the step, finds the message it posted and
    // returns it.
    ASSERT_TRUE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
    EXPECT_EQ(sim.stepsRun, 1);
    EXPECT_EQ(qmsg.msg, kThird);
    EXPECT_EQ(qmsg.hwnd, a);
}

TEST_F(QueueTest, WmQuitEndsTheLoopWithItsParameters) {
    const HWND a = CreateChild(HWND_DESKTOP, 1);
    WinPostMsg(a, kFirst, MPVOID, MPVOID);
    WinPostQueueMsg(hmq, WM_QUIT, MPFROMLONG(7), MPFROMLONG(8));

    QMSG qmsg{};
    EXPECT_TRUE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
    EXPECT_EQ(qmsg.msg, kFirst);
    // FALSE ends the loop, yet the structure is still filled in, so the caller can read the
    // parameters of WM_QUIT. The message posted earlier was handed out first.
    EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
    EXPECT_EQ(qmsg.msg, WM_QUIT);
    EXPECT_EQ(LONGFROMMP(qmsg.mp1), 7u);
    EXPECT_EQ(LONGFROMMP(qmsg.mp2), 8u);
    EXPECT_FALSE(sim.scriptExhausted);
}

TEST_F(QueueTest, AnExhaustedScriptEndsTheLoop) {
    sim.then([] {});
    RunLoop();
    EXPECT_EQ(sim.stepsRun, 1);
    EXPECT_TRUE(sim.scriptExhausted);
    EXPECT_EQ(sim.quitsPosted, 1);
}

TEST_F(QueueTest, DefaultCloseHandlingPostsWmQuit) {
    const HWND a = CreateChild(HWND_DESKTOP, 1);
    WinPostMsg(a, WM_CLOSE, MPVOID, MPVOID);
    RunLoop();
    // The loop ended through the WM_QUIT that the default handling posted, not because the
    // simulated host ran out of steps.
    EXPECT_FALSE(sim.scriptExhausted);
}

TEST_F(QueueTest, PostsToAWrongQueueOrADeadWindowFail) {
    const HWND a = CreateChild(HWND_DESKTOP, 1);
    WinDestroyWindow(a);
    EXPECT_FALSE(WinPostMsg(a, kFirst, MPVOID, MPVOID));
    // One more than the real handle is a value that names no queue here.
    EXPECT_FALSE(WinPostQueueMsg(hmq + 1, WM_QUIT, MPVOID, MPVOID));
    EXPECT_FALSE(WinPostQueueMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID));
}

// A destroyed window's slot is reused at once; its old handle must reach nothing.
TEST_F(QueueTest, AStaleHandleNeverReachesTheSlotsNextWindow) {
    const HWND old = CreateChild(HWND_DESKTOP, 1);
    WinDestroyWindow(old);
    const HWND next = CreateChild(HWND_DESKTOP, 2);
    log.watch(next, "next");

    // The handles must differ even though the slot is the same, since that difference is what lets
    // the calls below reject the old one.
    EXPECT_NE(old, next);
    EXPECT_FALSE(WinIsWindow(hab, old));
    EXPECT_TRUE(WinIsWindow(hab, next));
    EXPECT_EQ(WinSendMsg(old, kFirst, MPVOID, MPVOID), MRFROMLONG(0));
    EXPECT_FALSE(WinPostMsg(old, kSecond, MPVOID, MPVOID));
    EXPECT_FALSE(WinSetWindowUShort(old, QWS_ID, 9));
    EXPECT_TRUE(log.matches({}));
    // Still 2: the attempt to set 9 through the old handle did not touch the window now in that
    // slot.
    EXPECT_EQ(WinQueryWindowUShort(next, QWS_ID), 2);
}

// ---------------------------------------------------------------- saving

class SaveApplicationTest : public QueueTest {
protected:
    // Sets up a frame with a client, a frame without one and a plain window that should get no
    // save request. Watching starts after the windows exist, so their creation is not logged.
    SaveApplicationTest() {
        withClient = CreateFrame(FCF_TITLEBAR, 10);
        client = CreateChild(withClient, FID_CLIENT);
        withoutClient = CreateFrame(0, 11);
        notAFrame = CreateChild(HWND_DESKTOP, 12);
        log.watch(withClient, "frame");
        log.watch(client, "client");
        log.watch(withoutClient, "lone frame");
        log.watch(notAFrame, "static");
        log.ignore(WM_QUERYWINDOWPARAMS);
    }
    HWND withClient, client, withoutClient, notAFrame;
};

TEST_F(SaveApplicationTest, TheProgramsEndSendsItOnceToEachFramesClientOrFrame) {
    RunLoop();
    // The frame made last comes first. A frame with a client does not get the message itself, and
    // the plain window gets none.
    EXPECT_TRUE(log.matches({{"lone frame", WM_SAVEAPPLICATION}, {"client", WM_SAVEAPPLICATION}}));
}

TEST_F(SaveApplicationTest, ALoopInsideAnotherLeavesItToTheOutermost) {
    sim.then([this] {
        QMSG qmsg{};
        // Marks the loop below as an inner one for as long as this object lives.
        pm::NestedLoop nested;
        while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
        EXPECT_TRUE(log.matches({}));
        // The inner loop has used up the WM_QUIT that ended it, so the outer loop needs one of its
        // own.
        WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
    });
    RunLoop();
    EXPECT_TRUE(log.matches({{"lone frame", WM_SAVEAPPLICATION}, {"client", WM_SAVEAPPLICATION}}));
}

TEST_F(SaveApplicationTest, TheSessionsRequestSendsItToo) {
    // No loop runs here: the messages have arrived by the time the call returns.
    pm::input::SaveRequested();
    EXPECT_TRUE(log.matches({{"lone frame", WM_SAVEAPPLICATION}, {"client", WM_SAVEAPPLICATION}}));
}

TEST_F(SaveApplicationTest, HostDrainingItsOwnLoopLeavesWmQuitQueued) {
    WinPostMsg(notAFrame, kFirst, MPVOID, MPVOID);
    WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
    WinPostMsg(notAFrame, kSecond, MPVOID, MPVOID);
    // Delivers the posts on both sides of WM_QUIT but leaves that one queued. The next WinGetMsg
    // therefore returns FALSE at once, without asking the host for a step.
    pm::DispatchPending();
    EXPECT_TRUE(log.matches({{"static", kFirst}, {"static", kSecond}}));

    QMSG qmsg{};
    EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
    EXPECT_EQ(sim.stepsRun, 0);
}

}  // namespace
