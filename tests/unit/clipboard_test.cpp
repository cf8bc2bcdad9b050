// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard service: data, the open/close bracket, the host and the viewer.
#include <optional>
#include <string>

#include "tests/unit/clipboard_viewer_recorder.h"
#include "tests/unit/layer_fixture.h"

namespace {

// Drives the clipboard calls and watches who hears of a change: sim.published lists what the host
// was given, and the viewer, registered in the constructor, records its notices. The program's own
// change goes through open, empty, set and close, and both hear of it at the outermost close.
// Another program's change comes in through pm::input::ClipboardChanged and reaches the viewer
// only. marked() wraps a call so that a notice can show it came during that call and not later.
class ClipboardTest : public LayerTest {
protected:
    ClipboardTest() : viewer(sim) { viewer.registerAsViewer(); }

    // The text comes as a pointer held in an integer handle. Zero means there is no text, which
    // nullopt keeps apart from an empty one.
    std::optional<std::string> Text() {
        const LHANDLE data = WinQueryClipbrdData(hab, CF_TEXT);
        return data ? std::optional<std::string>(reinterpret_cast<const char*>(data)) : std::nullopt;
    }

    // Leaves the clipboard open: the change is finished only when the test calls
    // WinCloseClipbrd(), so a test can look at the state in between.
    void OpenEmptySet(const char* text) {
        WinOpenClipbrd(hab);
        WinEmptyClipbrd(hab);
        WinSetClipbrdData(hab, reinterpret_cast<LHANDLE>(text), CF_TEXT, CFI_POINTER);
    }

    ClipboardViewerRecorder viewer;
};

TEST_F(ClipboardTest, ViewerIsToldInsideTheCloseAfterTheHost) {
    OpenEmptySet("hello");
    EXPECT_TRUE(viewer.calls.empty()) << "nothing is final before the close";
    EXPECT_TRUE(sim.published.empty());

    EXPECT_TRUE(viewer.marked([&] { return WinCloseClipbrd(hab); }));

    // An assertion that stops the test, as the lines after it index into the list.
    ASSERT_EQ(viewer.calls.size(), 1u);
    EXPECT_TRUE(viewer.calls[0].insideMarkedCall);
    EXPECT_EQ(viewer.calls[0].publishedSoFar, 1u) << "the host hears of it first";
    EXPECT_EQ(viewer.calls[0].text, "hello");
    EXPECT_EQ(sim.published, (std::vector<std::optional<std::string>>{"hello"}));
}

TEST_F(ClipboardTest, DataIsTheLayersOwnCopyAndStaysUntilReplaced) {
    std::string source = "copied";
    OpenEmptySet(source.c_str());
    // Overwrites or frees the buffer the clipboard was given, so "copied" can still be read below
    // only if the layer took a copy.
    source = "changed by the caller afterwards";
    WinCloseClipbrd(hab);

    // Opening, closing and changing the owner change nothing.
    WinOpenClipbrd(hab);
    WinSetClipbrdOwner(hab, viewer.hwnd);
    WinCloseClipbrd(hab);
    EXPECT_EQ(Text(), "copied");
    ULONG info = 0;
    EXPECT_TRUE(WinQueryClipbrdFmtInfo(hab, CF_TEXT, &info));
    EXPECT_EQ(info, CFI_POINTER);
    // Still the one notice from the first close: a bracket without emptying or setting is not a
    // change, even though the owner was set in it.
    EXPECT_EQ(viewer.calls.size(), 1u);
    EXPECT_EQ(sim.published.size(), 1u);
    EXPECT_EQ(WinQueryClipbrdOwner(hab), viewer.hwnd);
}

TEST_F(ClipboardTest, EmptyingIsAChangeWithNoText) {
    OpenEmptySet("x");
    WinCloseClipbrd(hab);
    WinOpenClipbrd(hab);
    WinEmptyClipbrd(hab);
    viewer.marked([&] { return WinCloseClipbrd(hab); });

    EXPECT_EQ(Text(), std::nullopt);
    EXPECT_FALSE(WinQueryClipbrdFmtInfo(hab, CF_TEXT, nullptr));
    ASSERT_EQ(viewer.calls.size(), 2u);
    EXPECT_TRUE(viewer.calls[1].insideMarkedCall);
    EXPECT_EQ(viewer.calls[1].text, std::nullopt);
    // Having no text is news as well: the host gets an entry of nullopt, not silence.
    EXPECT_EQ(sim.published.back(), std::nullopt);
}

TEST_F(ClipboardTest, ChangesNeedTheClipboardOpen) {
    EXPECT_FALSE(WinEmptyClipbrd(hab));
    const char* text = "refused";
    EXPECT_FALSE(WinSetClipbrdData(hab, reinterpret_cast<LHANDLE>(text), CF_TEXT, CFI_POINTER));
    EXPECT_FALSE(WinCloseClipbrd(hab)) << "it was never opened";
    EXPECT_EQ(Text(), std::nullopt);
    EXPECT_TRUE(viewer.calls.empty());
    EXPECT_TRUE(sim.published.empty());
}

TEST_F(ClipboardTest, NestedOpensFinishTheChangeAtTheOutermostClose) {
    WinOpenClipbrd(hab);
    // This opens a second time, so the close after it only undoes the inner open, and the change
    // stays unannounced until the outer one.
    OpenEmptySet("inner");
    WinCloseClipbrd(hab);
    EXPECT_TRUE(viewer.calls.empty());
    viewer.marked([&] { return WinCloseClipbrd(hab); });
    ASSERT_EQ(viewer.calls.size(), 1u);
    EXPECT_TRUE(viewer.calls[0].insideMarkedCall);
}

TEST_F(ClipboardTest, AnotherProgramsChangeIsDeliveredAtOnceAndNeverPublished) {
    WinOpenClipbrd(hab);
    // Gives the clipboard an owner first, so that NULLHANDLE further down shows a change and not
    // merely the state at the start.
    WinSetClipbrdOwner(hab, viewer.hwnd);
    WinCloseClipbrd(hab);

    viewer.marked([] {
        pm::input::ClipboardChanged(std::string("from elsewhere"));
        return 0;
    });
    ASSERT_EQ(viewer.calls.size(), 1u);
    EXPECT_TRUE(viewer.calls[0].insideMarkedCall);
    EXPECT_EQ(viewer.calls[0].text, "from elsewhere");
    EXPECT_EQ(WinQueryClipbrdOwner(hab), NULLHANDLE) << "the other program owns it now";

    pm::input::ClipboardChanged(std::nullopt);  // a picture, say
    ASSERT_EQ(viewer.calls.size(), 2u);
    EXPECT_EQ(viewer.calls[1].text, std::nullopt);
    EXPECT_FALSE(WinQueryClipbrdFmtInfo(hab, CF_TEXT, nullptr));
    // What came from outside is not handed back; an entry here would offer the other program's
    // text as our own.
    EXPECT_TRUE(sim.published.empty());
}

TEST_F(ClipboardTest, AnotherProgramsChangeWhileOpenWaitsForTheClose) {
    // The clipboard is closed at this point, so this text is delivered at once and accounts for
    // the first notice; only the next one has to wait.
    pm::input::ClipboardChanged(std::string("before"));
    WinOpenClipbrd(hab);
    // This points into the clipboard's own data. Text arriving while it is open must therefore be
    // kept aside until the close, or the pointer would be left dangling.
    const LHANDLE held = WinQueryClipbrdData(hab, CF_TEXT);

    pm::input::ClipboardChanged(std::string("meanwhile"));
    EXPECT_EQ(viewer.calls.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(held), "before") << "what the program holds stays put";

    viewer.marked([&] { return WinCloseClipbrd(hab); });
    ASSERT_EQ(viewer.calls.size(), 2u);
    EXPECT_TRUE(viewer.calls[1].insideMarkedCall);
    EXPECT_EQ(viewer.calls[1].text, "meanwhile");
    EXPECT_TRUE(sim.published.empty());
}

TEST_F(ClipboardTest, WhileOpenTheLaterChangeWins) {
    // The program's change, then another program's: the other one is newer and
    // is not published back.
    OpenEmptySet("mine");
    pm::input::ClipboardChanged(std::string("theirs"));
    WinCloseClipbrd(hab);
    EXPECT_EQ(Text(), "theirs");
    EXPECT_TRUE(sim.published.empty());
    // Two changes within one bracket give one notice, carrying the later text.
    EXPECT_EQ(viewer.calls.size(), 1u);

    // Another program's change, then the program's: the program's is newer.
    WinOpenClipbrd(hab);
    pm::input::ClipboardChanged(std::string("theirs again"));
    // Emptying comes after the other program's text and so discards it; the close then publishes
    // and announces only what is set below.
    WinEmptyClipbrd(hab);
    const char* mine = "mine again";
    WinSetClipbrdData(hab, reinterpret_cast<LHANDLE>(mine), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
    EXPECT_EQ(Text(), "mine again");
    EXPECT_EQ(sim.published, (std::vector<std::optional<std::string>>{"mine again"}));
    EXPECT_EQ(viewer.calls.size(), 2u);
}

TEST_F(ClipboardTest, OtherFormatsAreKeptBesideTheText) {
    constexpr ULONG kPicture = 2;
    static int picture = 0;
    WinOpenClipbrd(hab);
    WinEmptyClipbrd(hab);
    // Set without CFI_POINTER: the query below returns the very value given here, whereas text
    // comes back as a copy.
    WinSetClipbrdData(hab, reinterpret_cast<LHANDLE>(&picture), kPicture, 0);
    WinCloseClipbrd(hab);

    EXPECT_TRUE(WinQueryClipbrdFmtInfo(hab, kPicture, nullptr));
    EXPECT_EQ(WinQueryClipbrdData(hab, kPicture), reinterpret_cast<LHANDLE>(&picture));
    EXPECT_FALSE(WinQueryClipbrdFmtInfo(hab, CF_TEXT, nullptr));
    // A picture alone still counts as a change, and since it has no text the host gets a single
    // nullopt.
    EXPECT_EQ(sim.published, (std::vector<std::optional<std::string>>{std::nullopt}));
    EXPECT_EQ(viewer.calls.size(), 1u);

    pm::input::ClipboardChanged(std::string("text"));
    EXPECT_FALSE(WinQueryClipbrdFmtInfo(hab, kPicture, nullptr)) << "another program's data replaces it all";
}

TEST_F(ClipboardTest, RegistrationNotifiesAtOnceOnlyWhenTheHostSaysSo) {
    // There is one viewer at a time: this one takes the place of the fixture's, and the third
    // later takes its place in turn.
    ClipboardViewerRecorder second(sim);
    EXPECT_TRUE(second.registerAsViewer());
    EXPECT_TRUE(second.calls.empty());
    EXPECT_EQ(WinQueryClipbrdViewer(hab), second.hwnd);

    sim.notifiesViewer = true;
    // This notice goes to the second viewer, so the third one's list can hold nothing but the
    // notice from its own registration.
    pm::input::ClipboardChanged(std::string("present"));
    ClipboardViewerRecorder third(sim);
    third.marked([&] { return third.registerAsViewer(); });
    ASSERT_EQ(third.calls.size(), 1u);
    EXPECT_TRUE(third.calls[0].insideMarkedCall);
    EXPECT_EQ(third.calls[0].text, "present");
    EXPECT_TRUE(viewer.calls.empty()) << "only the one viewer is told";
}

TEST_F(ClipboardTest, ADestroyedViewerIsForgotten) {
    WinDestroyWindow(viewer.hwnd);
    EXPECT_EQ(WinQueryClipbrdViewer(hab), NULLHANDLE);
    pm::input::ClipboardChanged(std::string("nobody listens"));
    EXPECT_TRUE(viewer.calls.empty());
    // The recorder keeps the handle after its window is gone, which provides a dead one to try.
    EXPECT_FALSE(WinSetClipbrdViewer(hab, viewer.hwnd)) << "a dead handle is refused";
}

TEST_F(ClipboardTest, AViewerMayChangeTheClipboardFromItsNotice) {
    int notices = 0;
    viewer.onNotice = [&] {
        // The answer is itself a change and brings a second notice; without this stop the viewer
        // would go on answering itself without end.
        if (++notices > 1) return;
        OpenEmptySet("answer");
        WinCloseClipbrd(hab);
    };
    OpenEmptySet("question");
    WinCloseClipbrd(hab);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(Text(), "answer");
    // The host is given a change before the viewer is told, so the question is published before
    // the viewer can set its answer.
    EXPECT_EQ(sim.published, (std::vector<std::optional<std::string>>{"question", "answer"}));
}

}  // namespace
