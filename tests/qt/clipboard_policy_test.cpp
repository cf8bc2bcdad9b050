// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard's ownership policy and mirror rule without any display: rows
// of events, as the X11 and Wayland adapters give them, then the reports
// expected, in order.

#include "host/qt/clipboard/core/mirror_filter.h"
#include "host/qt/clipboard/core/ownership_policy.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using clipboard::Content;
using clipboard::ContentKey;
using clipboard::MirrorFilter;
using clipboard::OwnershipPolicy;
using clipboard::PolicyReport;
using clipboard::Side;
using Outcome = Content::Outcome;

// -- the policy's inputs ------------------------------------------------------

struct Event {
    enum class Kind { Foreign, Known, Ours, Mirrored, Cleared, Left, Published, Together } kind;
    std::string change;           // Foreign, Known: the change's name in the row
    Content content;              // Known
    std::vector<Event> together;  // Together: events that arrive at once
};

Event Foreign(std::string change) {
    return {Event::Kind::Foreign, std::move(change), {}, {}};
}
Event Known(std::string change, Content content) {
    return {Event::Kind::Known, std::move(change), std::move(content), {}};
}
Event Ours() {
    return {Event::Kind::Ours, {}, {}, {}};
}
Event Mirrored() {
    return {Event::Kind::Mirrored, {}, {}, {}};
}
Event Cleared() {
    return {Event::Kind::Cleared, {}, {}, {}};
}
Event Left() {
    return {Event::Kind::Left, {}, {}, {}};
}
Event Published() {
    return {Event::Kind::Published, {}, {}, {}};
}
// Events an adapter gives before it takes the reports; each other event is taken on its own.
Event Together(std::vector<Event> events) {
    return {Event::Kind::Together, {}, {}, std::move(events)};
}

Content Text(std::string text) {
    return {Outcome::Text, std::move(text), false, 0, false};
}
Content Secret(std::string text) {
    return {Outcome::Text, std::move(text), false, 0, true};
}
Content Cut(std::string start, std::size_t bytesSeen) {
    return {Outcome::Text, std::move(start), true, bytesSeen, false};
}
Content NoText() {
    return {Outcome::NoText, {}, false, 0, false};
}
Content TimedOut() {
    return {Outcome::TimedOut, {}, false, 0, false};
}
Content Unanswered() {
    return {Outcome::Unanswered, {}, false, 0, false};
}

// -- the reports --------------------------------------------------------------

struct Expected {
    PolicyReport::Kind kind;
    std::optional<std::string> text;
    bool secret = false;
    bool cut = false;

    friend bool operator==(const Expected&, const Expected&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Expected& e) {
        const char* kinds[] = {"Initial", "Changed", "TakeOver"};
        out << kinds[static_cast<int>(e.kind)] << "(" << (e.text ? '"' + *e.text + '"' : std::string("no text"))
            << (e.secret ? ", secret" : "") << (e.cut ? ", cut" : "") << ")";
        return out;
    }
};

Expected Initial(std::optional<std::string> text) {
    return {PolicyReport::Kind::Initial, std::move(text)};
}
Expected Changed(std::optional<std::string> text) {
    return {PolicyReport::Kind::Changed, std::move(text)};
}
Expected ChangedSecret() {
    return {PolicyReport::Kind::Changed, std::nullopt, true};
}
Expected ChangedCut(std::string start) {
    return {PolicyReport::Kind::Changed, std::move(start), false, true};
}
Expected TakeOver(std::string text) {
    return {PolicyReport::Kind::TakeOver, std::move(text)};
}
constexpr std::nullopt_t kNoText = std::nullopt;

struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<Expected> reports;
};

class Row {
public:
    std::vector<Expected> run(const std::vector<Event>& events) {
        for (const Event& event : events) {
            give(event);
            for (const PolicyReport& report : policy_.takeReports()) {
                seen_.push_back({report.kind, report.text, report.secret, report.cut});
            }
        }
        return seen_;
    }

private:
    void give(const Event& event) {
        switch (event.kind) {
        case Event::Kind::Foreign: changes_[event.change] = policy_.foreignOwner(); break;
        case Event::Kind::Known: policy_.contentKnown(changes_.at(event.change), event.content); break;
        case Event::Kind::Ours: policy_.ourOwner(); break;
        case Event::Kind::Mirrored: policy_.mirroredOwner(); break;
        case Event::Kind::Cleared: policy_.cleared(); break;
        case Event::Kind::Left: policy_.ownerLeft(); break;
        case Event::Kind::Published: policy_.published(); break;
        case Event::Kind::Together:
            for (const Event& inner : event.together) give(inner);
            break;
        }
    }

    OwnershipPolicy policy_;
    std::map<std::string, OwnershipPolicy::ChangeId> changes_;
    std::vector<Expected> seen_;
};

std::vector<Expected> ReportsOf(const std::vector<Event>& events) {
    return Row().run(events);
}

TEST(ClipboardPolicy, EveryRuleAsARowOfEventsAndTheReportsExpected) {
    const Case cases[] = {
        {"the text at start, then another program's copies",
         {Foreign("a"), Known("a", Text("first")), Foreign("b"), Known("b", Text("second")), Foreign("c"),
          Known("c", NoText())},
         {Initial("first"), Changed("second"), Changed(kNoText)}},
        {"nobody owns the clipboard at start",
         {Left(), Foreign("a"), Known("a", Text("x"))},
         {Initial(kNoText), Changed("x")}},
        {"a slow owner holds back later changes but keeps its place",
         {Left(), Foreign("slow"), Foreign("quick"), Known("quick", Text("2")), Known("slow", Text("1"))},
         {Initial(kNoText), Changed("1"), Changed("2")}},
        {"a silent owner already replaced tells nothing; one not replaced is no text",
         {Left(), Foreign("a"), Foreign("b"), Known("a", TimedOut()), Known("b", TimedOut())},
         {Initial(kNoText), Changed(kNoText)}},
        {"a request that reached a later owner tells nothing of this one",
         {Left(), Foreign("a"), Foreign("b"), Known("a", Unanswered()), Known("b", Text("b"))},
         {Initial(kNoText), Changed("b")}},
        {"an owner that leaves leaves its text: we take it over, which is no change",
         {Left(), Foreign("a"), Known("a", Text("kept")), Left(), Ours()},
         {Initial(kNoText), Changed("kept"), TakeOver("kept")}},
        {"an owner that left just before the next change: nothing to take over",
         {Left(), Foreign("a"), Left(), Foreign("b"), Known("a", Text("x")), Known("b", Text("y"))},
         {Initial(kNoText), Changed("x"), Changed("y")}},
        {"an owner that leaves as the next program copies, both at once: nothing to take over",
         {Left(), Foreign("a"), Known("a", Text("x")), Together({Left(), Foreign("b")}), Known("b", Text("y"))},
         {Initial(kNoText), Changed("x"), Changed("y")}},
        {"an owner whose text was unknown leaves: the clipboard is empty",
         {Left(), Foreign("a"), Known("a", Unanswered()), Left()},
         {Initial(kNoText), Changed(kNoText)}},
        {"an owner of no text leaves: no change",
         {Left(), Foreign("a"), Known("a", NoText()), Left()},
         {Initial(kNoText), Changed(kNoText)}},
        {"a text marked secret is a clipboard without text, and goes with its owner",
         {Left(), Foreign("a"), Known("a", Secret("hunter2")), Left(), Foreign("b"), Known("b", Text("plain"))},
         {Initial(kNoText), ChangedSecret(), Changed("plain")}},
        {"a secret at start is no text either",
         {Foreign("a"), Known("a", Secret("hunter2"))},
         {{PolicyReport::Kind::Initial, std::nullopt, true}}},
        {"a text kept only in part is shown cut, and not taken over",
         {Left(), Foreign("a"), Known("a", Cut("start", 5'000'000)), Left()},
         {Initial(kNoText), ChangedCut("start"), Changed(kNoText)}},
        {"another program empties the clipboard",
         {Left(), Foreign("a"), Known("a", Text("x")), Cleared()},
         {Initial(kNoText), Changed("x"), Changed(kNoText)}},
        {"our own selection is never reported; cleared while ours, it is empty",
         {Left(), Published(), Ours(), Left()},
         {Initial(kNoText), Changed(kNoText)}},
        {"a publish replaces the changes not yet reported",
         {Left(), Foreign("a"), Foreign("b"), Published(), Known("a", Text("x")), Known("b", Text("y")), Ours(),
          Foreign("c"), Known("c", Text("z"))},
         {Initial(kNoText), Changed("z")}},
        {"a copy mirrored from the other clipboard tells nothing, here or when it goes",
         {Left(), Mirrored(), Left(), Foreign("a"), Known("a", Text("x")), Mirrored(), Left()},
         {Initial(kNoText), Changed("x")}},
        {"a mirrored copy at start is no text here: the other clipboard tells its text",
         {Mirrored(), Foreign("a"), Known("a", Text("x"))},
         {Initial(kNoText), Changed("x")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.reports, ReportsOf(c.events)) << c.name;
    }
}

// -- the mirror rule across the two clipboards ---------------------------------

struct Seen {
    enum class Kind { X11, Wayland, Publish } kind;
    std::optional<std::string> content;
    int atMs;
    bool reported;  // for a publish: unused
};

Seen X11(std::optional<std::string> content, int atMs, bool reported) {
    return {Seen::Kind::X11, std::move(content), atMs, reported};
}
Seen Wl(std::optional<std::string> content, int atMs, bool reported) {
    return {Seen::Kind::Wayland, std::move(content), atMs, reported};
}
Seen Publish(std::optional<std::string> content, int atMs) {
    return {Seen::Kind::Publish, std::move(content), atMs, false};
}

TEST(ClipboardMirrors, EachCopyIsReportedOnceWhicheverClipboardShowsItFirst) {
    struct MirrorCase {
        const char* name;
        std::vector<Seen> rows;
    };
    const MirrorCase cases[] = {
        {"an X11 program's copy, mirrored into the compositor's clipboard", {X11("a", 0, true), Wl("a", 5, false)}},
        {"a native copy, mirrored into XWayland's, late", {Wl("a", 0, true), X11("a", 1500, false)}},
        {"the same text copied twice in one clipboard is two copies",
         {X11("a", 0, true), X11("a", 10, true), Wl("a", 20, false), Wl("a", 30, false)}},
        {"the same text copied natively long after: a copy of its own", {X11("a", 0, true), Wl("a", 2500, true)}},
        {"a burst with its mirrors interleaved: each once, in order",
         {X11("a", 0, true), X11("b", 1, true), Wl("a", 3, false), X11("c", 4, true), Wl("b", 5, false),
          Wl("c", 6, false), Wl("d", 7, true)}},
        {"a copy the compositor skipped: the next native one with its text is new",
         {X11("a", 0, true), X11("b", 1, true), Wl("b", 2, false), Wl("a", 3, true)}},
        {"a clipboard without text, mirrored", {X11(std::nullopt, 0, true), Wl(std::nullopt, 4, false)}},
        {"our own publish shown back by either clipboard, once each",
         {Publish("ours", 0), Wl("ours", 3, false), X11("ours", 4, false), Wl("ours", 50, true)}},
        {"our own clearing shown back", {Publish(std::nullopt, 0), Wl(std::nullopt, 3, false), X11("x", 10, true)}},
    };
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        MirrorFilter filter;
        const MirrorFilter::Clock::time_point start{};
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const Seen& row = c.rows[i];
            const auto at = start + std::chrono::milliseconds(row.atMs);
            const ContentKey key = ContentKey::of(row.content);
            if (row.kind == Seen::Kind::Publish) {
                filter.published(key, at);
                continue;
            }
            const Side side = row.kind == Seen::Kind::X11 ? Side::X11 : Side::Wayland;
            EXPECT_EQ(row.reported, filter.admit(side, key, at)) << "row " << i;
        }
    }
}

TEST(ClipboardMirrors, ASecretWithheldOnOneClipboardIsNotShownByTheOther) {
    // A compositor may mirror the text without the password manager's hint.
    OwnershipPolicy x11;
    const OwnershipPolicy::ChangeId change = x11.foreignOwner();
    x11.contentKnown(change, Secret("hunter2"));
    const std::vector<PolicyReport> reports = x11.takeReports();
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(std::nullopt, reports[0].text);

    MirrorFilter filter;
    const MirrorFilter::Clock::time_point start{};
    EXPECT_TRUE(filter.admit(Side::X11, reports[0].key, start));
    EXPECT_FALSE(
        filter.admit(Side::Wayland, ContentKey::of(std::string("hunter2")), start + std::chrono::milliseconds(8)));
}

}  // namespace
