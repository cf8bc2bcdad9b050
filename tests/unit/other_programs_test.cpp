// SPDX-License-Identifier: GPL-3.0-or-later
// What another program does to the application's main window through the
// host: posting it a message and reading a control's text.
#include <optional>
#include <string>

#include "pm/host.h"
#include "tests/unit/layer_fixture.h"
#include "tests/support/message_log.h"

namespace {

constexpr ULONG kMessage = 2007;

class OtherProgramsTest : public LayerTest {
protected:
    // A frame with its client, a static window that answers like any window.
    HWND CreateFrameWithClient(ULONG flags, const char* name) {
        const HWND frame = CreateFrame(flags);
        const HWND client = CreateChild(frame, FID_CLIENT);
        log.watch(client, name);
        return frame;
    }

    MessageLog log;
};

TEST_F(OtherProgramsTest, APostGoesToTheClientOfTheOldestTaskListFrameAndWaitsInTheQueue) {
    EXPECT_FALSE(pm::input::PostedToMainWindow(kMessage, MPVOID, MPVOID)) << "no window at all";
    CreateFrameWithClient(FCF_TITLEBAR, "dialog");
    EXPECT_FALSE(pm::input::PostedToMainWindow(kMessage, MPVOID, MPVOID)) << "a frame without a task-list entry";

    const HWND main = CreateFrameWithClient(FCF_TITLEBAR | FCF_TASKLIST, "main");
    const HWND second = CreateFrameWithClient(FCF_TITLEBAR | FCF_TASKLIST, "second");
    WinSetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);  // the front does not matter

    EXPECT_TRUE(pm::input::PostedToMainWindow(kMessage, MPFROMLONG(5), MPFROMLONG(6)));
    EXPECT_TRUE(log.entries().empty()) << "posted, not sent";
    pm::DispatchPending();
    ASSERT_TRUE(log.matches({{"main", kMessage, 5}}));
    EXPECT_EQ(LONGFROMMP(log.entries()[0].mp2), 6);

    WinDestroyWindow(main);
    log.clear();
    EXPECT_TRUE(pm::input::PostedToMainWindow(kMessage, MPVOID, MPVOID));
    pm::DispatchPending();
    EXPECT_TRUE(log.matches({{"second", kMessage}})) << "the next oldest takes over";
}

// Other programs may have at most one message that opens a window on its way
// and none while a modal window is open; messages that open nothing always go.
TEST_F(OtherProgramsTest, AMessageThatOpensAWindowIsRefusedWhileOneIsOpenOrOnItsWay) {
    using pm::input::PostOutcome;
    constexpr ULONG kSave = 2003, kPrompt = 2008, kClear = 2007;
    constexpr ULONG kOpening[] = {kSave, kPrompt};
    const auto post = [&](ULONG msg) { return pm::input::PostedToMainWindowUnlessBusy(msg, MPVOID, MPVOID, kOpening); };
    EXPECT_EQ(post(kSave), PostOutcome::NoMainWindow);
    const HWND main = CreateFrameWithClient(FCF_TITLEBAR | FCF_TASKLIST, "main");
    const HWND client = WinWindowFromID(main, FID_CLIENT);

    EXPECT_EQ(post(kSave), PostOutcome::Posted);
    EXPECT_EQ(post(kSave), PostOutcome::Busy) << "the same one waits";
    EXPECT_EQ(post(kPrompt), PostOutcome::Busy) << "another opening one waits";
    EXPECT_TRUE(pm::input::PostedToMainWindow(kClear, MPVOID, MPVOID));
    pm::DispatchPending();
    EXPECT_TRUE(log.matches({{"main", kSave}, {"main", kClear}})) << "the refused ones were not posted";

    WinPostMsg(client, kPrompt, MPVOID, MPVOID);  // the program's own, as a capture posts it
    EXPECT_EQ(post(kSave), PostOutcome::Busy);
    pm::DispatchPending();

    // While a modal window is open, its loop would take the message and open another.
    PostOutcome duringBox = PostOutcome::Posted;
    sim.then([&] { duringBox = post(kSave); });
    sim.answerMessageBox(MBID_OK);
    WinMessageBox(HWND_DESKTOP, client, "Text", "Title", 0, MB_OK);
    EXPECT_EQ(duringBox, PostOutcome::Busy);
    log.clear();
    EXPECT_EQ(post(kSave), PostOutcome::Posted) << "once the box is closed";
    pm::DispatchPending();
    EXPECT_TRUE(log.matches({{"main", kSave}}));
}

TEST_F(OtherProgramsTest, AControlsTextIsReadThroughTheMainWindowWholeOrNotAtAll) {
    EXPECT_EQ(pm::MainWindowItemText(1000), std::nullopt) << "no main window";
    const HWND frame = CreateFrame(FCF_TASKLIST);
    const HWND client = CreateChild(frame, FID_CLIENT);
    const HWND control = CreateChild(client, 1000);
    const std::string text = "first line\nsecond line " + std::string(300, 'x') + " \xC3\xA9";
    WinSetWindowText(control, text.c_str());

    EXPECT_EQ(pm::MainWindowItemText(1000), text);
    EXPECT_EQ(pm::MainWindowItemText(1001), std::nullopt) << "no control of that id";
    WinSetWindowText(control, "");
    EXPECT_EQ(pm::MainWindowItemText(1000), "");
}

}  // namespace
