// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 clipboard against a private Xvfb, with xclip and python3-xlib
// clients as the other programs.

#include "host/qt/clipboard/desktop_clipboard.h"
#include "x_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Text = std::optional<std::string>;

namespace {

// Not a PNG, but xclip offers whatever it is given under the named target.
const std::string kImageBytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\x07');

// Numbered lines make a lost, repeated or swapped chunk show up in a comparison, and the
// multi-byte characters do the same for a chunk boundary that damages one. Whole lines are
// appended, so the result can run past the requested size by less than one line.
std::string largeText(std::size_t bytes, const std::string& seed) {
    std::string text;
    for (std::size_t line = 0; text.size() < bytes; ++line) {
        text += seed + " " + std::to_string(line) + " äöü €✓ — the quick brown fox\n";
    }
    return text;
}

// The longest stretch, in milliseconds, in which the event loop did not run
// a 5 ms timer, while it runs.
class FreezeMeter {
public:
    FreezeMeter() {
        clock_.start();
        timer_.setInterval(5);
        // restart() returns the time since the previous tick and starts counting anew. If
        // something blocks the loop for 400 ms, the next tick comes late and records about 400.
        QObject::connect(&timer_, &QTimer::timeout, [this] { longest_ = std::max(longest_, clock_.restart()); });
        timer_.start();
    }
    // Covers finished gaps only: a stall counts once the timer has fired after it, so let the
    // event loop run before asking.
    qint64 longestGapMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

}  // namespace

// The most a viewer takes from the clipboard, as the program's text limit.
constexpr std::size_t kViewerTextBytes = 64000;

// GoogleTest builds a new fixture object for each test, so every test gets its own session and an
// empty report list. The clipboard is a local of the test body and is gone before the reports its
// callback writes to.
class X11ClipboardTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without a display.
    void SetUp() override { ASSERT_TRUE(session.ok()) << "Xvfb did not start"; }

    // Without a timeout, the clipboard's own.
    std::unique_ptr<SystemClipboard> startClipboard(std::optional<std::chrono::milliseconds> timeout = 1000ms) {
        auto clipboard = MakeDesktopClipboard({.wayland = false, .x11 = true}, kViewerTextBytes,
                                              [this](const Text& text) { reports.push_back(text); });
        // Set before start(), which already reads the clipboard and may have to wait for its
        // owner.
        if (timeout) clipboard->setRequestTimeout(*timeout);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(clipboard->start());
        return clipboard;
    }

    // Satisfied by at least count reports. A test that must rule out surplus ones spins a little
    // longer and then checks the exact list or size.
    bool waitForReports(std::size_t count, std::chrono::milliseconds limit = 5000ms) {
        return spinUntil([&] { return reports.size() >= count; }, limit);
    }

    XSession session;
    std::vector<Text> reports;
};

TEST_F(X11ClipboardTest, StartUpReadsWhatIsAlreadyOnTheClipboardWithoutReportingIt) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string target;  // empty: nobody owns the clipboard
        Text expected;
    };
    // In this order: each case's owner replaces the previous one.
    const Case cases[] = {
        {"no owner", "", "", std::nullopt},
        {"only an image", kImageBytes, "image/png", std::nullopt},
        {"Latin-1 STRING", "caf\xe9 na\xefve", "STRING", "café naïve"},
        {"UTF-8", "grüße ✓ 文字", "UTF8_STRING", "grüße ✓ 文字"},
    };
    // The owner is in place before the clipboard is created, so the text can only come from the
    // read at start-up. The Latin-1 case also checks conversion: the single byte E9 has to become
    // the two UTF-8 bytes C3 A9.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.target.empty()) {
            ASSERT_TRUE(session.xclipSet(c.bytes, c.target));
        }
        auto clipboard = startClipboard();
        EXPECT_EQ(clipboard->current(), c.expected);
        // Gives a mistaken report time to arrive; checked at once, the list would be empty in any
        // case.
        spinFor(200ms);
        EXPECT_TRUE(reports.empty());
    }
}

TEST_F(X11ClipboardTest, ReportsEachChangeByAnotherProgramAsUtf8OrNoText) {
    auto clipboard = startClipboard();
    // xclip answers every target with what it holds, typed as given; the
    // python owner offers one target only and refuses the others.
    enum class By { Xclip, OwnerOfOneTarget, Clearing };
    struct Step {
        const char* name;
        By by;
        std::string bytes;
        std::string target;
        Text expected;
    };
    // An empty optional means no text, while an optional holding "" means a text of length zero.
    // The last two steps differ only in that, and both must be reported.
    const Step steps[] = {
        {"UTF8_STRING", By::Xclip, "first ✓", "UTF8_STRING", "first ✓"},
        {"typed STRING is Latin-1", By::Xclip, "caf\xe9 \xa9", "STRING", "café ©"},
        {"typed TEXT", By::Xclip, "plain text", "TEXT", "plain text"},
        {"an image", By::Xclip, kImageBytes, "image/png", std::nullopt},
        {"only text/plain;charset=utf-8", By::OwnerOfOneTarget, "κείμενο", "text/plain;charset=utf-8", "κείμενο"},
        {"only STRING", By::OwnerOfOneTarget, "déjà vu", "STRING", "déjà vu"},
        {"only TEXT", By::OwnerOfOneTarget, "text ✓", "TEXT", "text ✓"},
        {"only an image", By::OwnerOfOneTarget, "not text", "image/png", std::nullopt},
        {"text again", By::Xclip, "second", "UTF8_STRING", "second"},
        {"emptied by its owner", By::Clearing, "", "", std::nullopt},
        {"empty text", By::Xclip, "", "UTF8_STRING", ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Counted before the change, so that the wait below is for this step's report and not
        // satisfied by an earlier one.
        const std::size_t before = reports.size();
        switch (step.by) {
        case By::Xclip: ASSERT_TRUE(session.xclipSet(step.bytes, step.target)); break;
        case By::OwnerOfOneTarget: ASSERT_TRUE(session.startServingOwner(step.target, step.bytes)); break;
        case By::Clearing: ASSERT_TRUE(session.clearSelection()); break;
        }
        ASSERT_TRUE(waitForReports(before + 1));
        EXPECT_EQ(reports.back(), step.expected);
        EXPECT_EQ(clipboard->current(), step.expected);
    }
    // The loop waits for at least one report per step; the exact total afterwards fails if any
    // step was reported twice.
    spinFor(200ms);
    EXPECT_EQ(reports.size(), std::size(steps));
}

TEST_F(X11ClipboardTest, AnOwnerThatExitsLeavesItsTextOnTheClipboard) {
    auto clipboard = startClipboard();
    ASSERT_TRUE(session.xclipSet("keep me ✓"));
    ASSERT_TRUE(waitForReports(1));

    // X11 keeps no copy of a selection: the text lives in its owner and would vanish with it. The
    // clipboard has to take ownership itself, and do so without reporting a change.
    ASSERT_TRUE(session.killXclipOwner());
    spinFor(300ms);
    EXPECT_EQ(reports.size(), 1u) << "an exiting owner is no change";
    EXPECT_EQ(clipboard->current(), Text("keep me ✓"));
    EXPECT_EQ(session.xclipGet(), Text("keep me ✓")) << "we serve it now";

    // Without text there is nothing to keep: the clipboard ends unowned.
    ASSERT_TRUE(session.xclipSet(kImageBytes, "image/png"));
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(reports.back(), std::nullopt);
    ASSERT_TRUE(session.killXclipOwner());
    spinFor(300ms);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(session.xclipGet(), std::nullopt);
}

TEST_F(X11ClipboardTest, ATextMarkedSecretIsAClipboardWithoutText) {
    auto clipboard = startClipboard();
    struct Case {
        const char* name;
        std::string hint;  // a password manager's x-kde-passwordManagerHint
        bool kept;
    };
    const Case cases[] = {
        {"marked secret", "secret", false},
        {"another hint", "public", true},
        {"no hint", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string("password ") + c.name;
        const std::size_t before = reports.size();
        ASSERT_TRUE(session.startServingOwner("UTF8_STRING", text, 0ms, c.hint));
        ASSERT_TRUE(waitForReports(before + 1));
        // A secret still produces a report, but one without text, so whoever listens learns that
        // the earlier text is no longer current.
        EXPECT_EQ(reports.back(), c.kept ? Text(text) : std::nullopt) << "while its owner offers it";

        ASSERT_TRUE(session.stopLastOwner());
        spinFor(300ms);
        EXPECT_EQ(reports.size(), before + 1) << "an exiting owner is no change";
        if (c.kept) {
            EXPECT_EQ(session.xclipGet(), Text(text)) << "we serve it now";
        } else {
            EXPECT_EQ(clipboard->current(), std::nullopt);
            EXPECT_EQ(session.xclipGet(), std::nullopt) << "nobody serves the secret";
        }
    }
}

TEST_F(X11ClipboardTest, TwoHundredRapidChangesAllArriveInOrder) {
    auto clipboard = startClipboard();
    std::vector<Text> expected;
    const auto interval = 20ms;  // 50 changes a second
    auto slot = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        expected.push_back("rapid change " + std::to_string(i));
        ASSERT_TRUE(session.xclipSet(*expected.back()));
        // The deadline advances from the start time, not from the end of the previous xclipSet, so
        // the time spent starting xclip does not slow the pace. After a late step the next wait is
        // shorter or returns at once.
        slot += interval;
        spinUntil([&] { return std::chrono::steady_clock::now() >= slot; }, 1000ms);
    }
    // The result is ignored on purpose: when reports are missing, the comparison below shows which
    // ones.
    waitForReports(expected.size(), 10000ms);
    spinFor(300ms);
    EXPECT_EQ(reports, expected);
}

TEST_F(X11ClipboardTest, AnOwnerWindowIsAskedOneThingAtATimeAndEachOfItsCopiesReportedOnce) {
    // A compositor's bridge: one window takes the selection twice per copy,
    // answers late, and ends when asked two things at once.
    auto clipboard = startClipboard();
    // Three copies with two takes each make six ownership changes, yet exactly three reports are
    // expected.
    ASSERT_TRUE(session.startBridgeOwner(100ms, {"first", "second", "third"}));
    ASSERT_TRUE(waitForReports(3, 5000ms));
    spinFor(500ms);
    EXPECT_TRUE(session.lastOwnerRunning()) << "the owner was asked again before it answered";
    EXPECT_EQ(reports, (std::vector<Text>{"first", "second", "third"}));
}

TEST_F(X11ClipboardTest, ASilentOwnerNeitherFreezesNorHoldsBackLaterChanges) {
    auto clipboard = startClipboard(500ms);
    // Created after start-up, so that waiting done inside start() does not count as a stall.
    FreezeMeter meter;

    // Alone, a silent owner counts as no text once it has had its time.
    ASSERT_TRUE(session.startSilentOwner());
    ASSERT_TRUE(waitForReports(1, 3000ms));
    EXPECT_EQ(reports.back(), std::nullopt);

    ASSERT_TRUE(session.xclipSet("after the silent owner"));
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(reports.back(), Text("after the silent owner"));

    // Replaced before it timed out, it is skipped; the later text still comes.
    ASSERT_TRUE(session.startSilentOwner());
    // Follows at once, well inside the 500 ms timeout. The silent owner therefore must not add a
    // "no text" report of its own, which would make five entries in the final list instead of
    // four.
    ASSERT_TRUE(session.xclipSet("behind a silent owner"));
    ASSERT_TRUE(session.xclipSet("and one more"));
    ASSERT_TRUE(waitForReports(4, 3000ms));
    spinFor(700ms);  // past the silent owner's timeout
    EXPECT_EQ(reports,
              (std::vector<Text>{std::nullopt, "after the silent owner", "behind a silent owner", "and one more"}));
    // Half the 500 ms timeout: code that waited for the silent owner on the event loop's thread
    // would show a gap of about 500 ms and fail.
    EXPECT_LT(meter.longestGapMs(), 250) << "the event loop stalled";
}

TEST_F(X11ClipboardTest, ASlowOwnersTextStillComesBeforeALaterChange) {
    auto clipboard = startClipboard(1000ms);
    ASSERT_TRUE(session.startServingOwner("UTF8_STRING", "slow to answer", 300ms));
    spinFor(50ms);  // our request reaches it while it still owns the clipboard
    // The first owner answers after 300 ms but loses the clipboard after about 50. Its text must
    // still be reported, and first, so the newer text has to wait although it could be read
    // sooner.
    ASSERT_TRUE(session.xclipSet("quick to answer"));
    ASSERT_TRUE(waitForReports(2, 3000ms));
    spinFor(200ms);
    EXPECT_EQ(reports, (std::vector<Text>{"slow to answer", "quick to answer"}));
}

TEST_F(X11ClipboardTest, ABusyOwnerThatAnswersAfterSecondsStillGetsItsTextCaptured) {
    // Keeps the clipboard's own timeout, which has to be longer than the owner's 1500 ms delay for
    // the text to arrive.
    auto clipboard = startClipboard(std::nullopt);
    FreezeMeter meter;
    ASSERT_TRUE(session.startServingOwner("UTF8_STRING", "busy but alive", 1500ms));
    ASSERT_TRUE(waitForReports(1, 5000ms));
    EXPECT_EQ(reports, (std::vector<Text>{"busy but alive"}));
    EXPECT_LT(meter.longestGapMs(), 250) << "the event loop stalled";
}

TEST_F(X11ClipboardTest, AHugeTextThereAtTheStartIsCutAsALaterOneIs) {
    std::string huge;
    while (huge.size() < 4'300'000) huge += "\xE2\x82\xAC";  // just past the whole-text limit
    ASSERT_TRUE(session.xclipSet(huge));
    auto clipboard = startClipboard(std::nullopt);
    const std::optional<std::string> atStart = clipboard->current();
    ASSERT_TRUE(atStart.has_value()) << "the text came after the start's wait, as a change";
    // 21333 whole three-byte characters make 63999 bytes; one more would pass the viewer's 64000.
    EXPECT_EQ(atStart->size(), 63999u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both long strings on failure.
    EXPECT_TRUE(*atStart == huge.substr(0, 63999));
}

TEST_F(X11ClipboardTest, AHugeTextKeepsOnlyWhatTheViewerCanShowCutBetweenCharacters) {
    auto clipboard = startClipboard();
    // Three-byte characters from the start, so that the viewer's limit falls
    // inside one: 64000 = 3 * 21333 + 1.
    std::string huge;
    while (huge.size() < 6'000'000) huge += "\xE2\x82\xAC";  // €
    ASSERT_TRUE(session.xclipSet(huge));
    ASSERT_TRUE(waitForReports(1, 20000ms));
    ASSERT_TRUE(reports.back().has_value());
    EXPECT_EQ(reports.back()->size(), 63999u);
    EXPECT_TRUE(*reports.back() == huge.substr(0, 63999));

    // Only part of it is known, so it is not kept once its owner goes.
    ASSERT_TRUE(session.killXclipOwner());
    // Unlike a short text, whose owner may exit unnoticed, a cut one leads to a second report when
    // its owner goes, because the text is then really gone.
    ASSERT_TRUE(waitForReports(2, 3000ms));
    EXPECT_EQ(reports.back(), std::nullopt);
    EXPECT_EQ(session.xclipGet(), std::nullopt);

    // A text of the size a user collects is still kept whole, and kept.
    const std::string large = largeText(1'000'000, "large");
    // About 1,000,000 bytes is far more than the viewer's 64000 but below the whole-text limit, so
    // it arrives uncut. The viewer's limit is applied only to texts beyond that larger one.
    ASSERT_TRUE(session.xclipSet(large));
    ASSERT_TRUE(waitForReports(3, 10000ms));
    ASSERT_TRUE(reports.back().has_value());
    EXPECT_TRUE(*reports.back() == large);
}

TEST_F(X11ClipboardTest, AChangeOlderThanOurOwnIsNotReportedAfterIt) {
    auto clipboard = startClipboard(1000ms);
    ASSERT_TRUE(session.startServingOwner("UTF8_STRING", "older than ours", 300ms));
    spinFor(50ms);  // its change is noticed and being read
    // Published about 50 ms in, while the other owner's answer is due at 300 ms. The answer then
    // arrives after our text and has to be dropped, or it would replace something newer.
    clipboard->publish(std::string("ours"));
    // Long enough for the late answer to have come in before the checks.
    spinFor(600ms);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(clipboard->current(), Text("ours"));
    EXPECT_EQ(session.xclipGet(), Text("ours"));
}

TEST_F(X11ClipboardTest, AChangeReadButNotYetHandedOverIsReplacedByOurOwn) {
    auto clipboard = startClipboard(1000ms);
    ASSERT_TRUE(session.startServingOwner("UTF8_STRING", "read meanwhile", 200ms));
    // The watcher reads it while the window thread is busy elsewhere.
    std::this_thread::sleep_for(700ms);
    // The sleep ran no event loop, so the text read after 200 ms is still waiting to be delivered.
    // Publishing before the loop runs again must discard it; the spin below is its first chance to
    // show up.
    clipboard->publish(std::string("ours"));
    spinFor(300ms);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(clipboard->current(), Text("ours"));
}

TEST_F(X11ClipboardTest, OurOwnTextIsServedToOthersButNeverReportedBack) {
    auto clipboard = startClipboard();
    const std::string ours = "ours ✓ é";
    clipboard->publish(ours);
    EXPECT_EQ(clipboard->current(), Text(ours));

    struct Read {
        const char* target;
        Text expected;
    };
    // STRING is Latin-1, so é becomes the single byte E9, and ✓, which has no code there, becomes
    // a question mark. The other text targets carry the UTF-8 bytes unchanged.
    const Read reads[] = {
        {"UTF8_STRING", ours},
        {"text/plain;charset=utf-8", ours},
        {"text/plain", ours},
        {"STRING", std::string("ours ? \xe9")},
        {"TEXT", ours},
        {"TARGETS",
         std::string("TARGETS\nTIMESTAMP\ntext/plain;charset=utf-8\nUTF8_STRING\ntext/plain\nSTRING\nTEXT\n")},
        {"image/png", std::nullopt},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.target);
        EXPECT_EQ(session.xclipGet(read.target), read.expected);
    }
    EXPECT_EQ(session.xclipGet("TEXT"), Text(ours));

    // Emptied by the program: still ours, offering no text.
    clipboard->publish(std::nullopt);
    EXPECT_EQ(clipboard->current(), std::nullopt);
    EXPECT_EQ(session.xclipGet("UTF8_STRING"), std::nullopt);
    // An answer to TARGETS shows that the selection still has an owner, since an unowned one would
    // give nothing at all.
    EXPECT_EQ(session.xclipGet("TARGETS"), Text("TARGETS\nTIMESTAMP\n"));

    spinFor(200ms);
    EXPECT_TRUE(reports.empty());

    // Shows that publishing did not stop the watching, and the exact list proves that neither of
    // our own changes slipped in late.
    ASSERT_TRUE(session.xclipSet("theirs"));
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports, (std::vector<Text>{"theirs"}));
}

TEST_F(X11ClipboardTest, LargeTextsTravelInIncrChunksBothWays) {
    auto clipboard = startClipboard();
    // INCR is the X11 way to pass a selection in pieces when it is too big for one property. Here
    // the clipboard is the receiver; further down it is the sender.
    const std::string theirs = largeText(1'500'000, "theirs");
    ASSERT_TRUE(session.xclipSet(theirs));
    ASSERT_TRUE(waitForReports(1, 10000ms));
    ASSERT_TRUE(reports.back().has_value());
    // The size goes first, so that a lost chunk shows as two readable numbers.
    EXPECT_EQ(reports.back()->size(), theirs.size());
    EXPECT_TRUE(*reports.back() == theirs);

    const std::string ours = largeText(1'200'000, "ours");
    clipboard->publish(ours);
    const Text read = session.xclipGet();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), ours.size());
    EXPECT_TRUE(*read == ours);
}

int main(int argc, char** argv) {
    // Qt's timers and event loop need an application object, so the tests have their own main. It
    // is created before the first test and outlives the last one.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
