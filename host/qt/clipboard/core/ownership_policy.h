// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What each change of a clipboard's owner tells the program, decided once for
// X11 and Wayland, without any I/O: the adapters turn protocol events into
// the inputs below, in the order the display server or compositor made the
// changes, and act on the reports that come out.
//
// A change is reported when it reaches the front and what its owner holds is
// known, so a slow or silent owner delays later reports (at most by the
// request timeout) but never reorders or loses them. The adapters give every
// event that arrived together before they take the reports: whether a later
// change has come decides what an owner's leaving means.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace clipboard {

// What an owner turned out to hold.
struct Content {
    enum class Outcome {
        Text,        // the owner gave its text
        NoText,      // it offers no text, or none we can read
        TimedOut,    // it went silent
        Unanswered,  // our request reached a later owner: this owner's content is unknown
    };
    Outcome outcome = Outcome::NoText;
    std::string text;  // UTF-8, for Outcome::Text
    // The text was longer than kWholeTextBytes: text is its start only, and
    // bytesSeen how much the owner sent.
    bool cut = false;
    std::size_t bytesSeen = 0;
    // The owner marked the text as a secret (a password manager's hint).
    bool secret = false;
};

// What a change held, to recognise the same copy in the other clipboard
// without keeping its text (a secret's above all).
struct ContentKey {
    bool hasText = false;
    std::size_t size = 0;
    std::size_t hash = 0;

    static ContentKey of(const std::optional<std::string>& text);
    friend bool operator==(const ContentKey&, const ContentKey&) = default;
};

struct PolicyReport {
    enum class Kind {
        Initial,   // what was on the clipboard at start (once, first of all)
        Changed,   // another program changed the clipboard
        TakeOver,  // the owner of this text left: own the clipboard with it
    };
    Kind kind = Kind::Changed;
    // Initial and Changed: the text to show, nullopt for a clipboard without
    // text. TakeOver: the text to own.
    std::optional<std::string> text;
    ContentKey key;
    // Changed with a text kept only in part.
    bool cut = false;
    std::size_t bytesSeen = 0;
    // Withheld: the owner's text was a secret, reported as no text.
    bool secret = false;
    // TakeOver: the stamp given with the owner's leaving.
    std::uint32_t stamp = 0;

    friend bool operator==(const PolicyReport&, const PolicyReport&) = default;
};

class OwnershipPolicy {
public:
    using ChangeId = std::uint64_t;

    // Another program took the clipboard; what it holds comes with contentKnown.
    ChangeId foreignOwner();
    // What the owner of that change holds. Ignored for a change that a
    // publish replaced.
    void contentKnown(ChangeId change, Content content);
    // The clipboard shows our own selection (a publish, or a take-over).
    void ourOwner();
    // The clipboard shows a copy made in the other clipboard, which is
    // watched and reported there: nothing to tell, nothing to keep.
    void mirroredOwner();
    // Another program emptied the clipboard.
    void cleared();
    // The owner went away (or, where the protocol cannot tell, gave the
    // clipboard up): a departed program's text stays on the clipboard, as on
    // a platform clipboard; ours was cleared. stamp comes back with TakeOver.
    void ownerLeft(std::uint32_t stamp = 0);
    // The program set or emptied the clipboard: every change not yet
    // reported happened before and is replaced by it.
    void published();

    // The reports of the changes decided now, in order.
    std::vector<PolicyReport> takeReports();

private:
    enum class Kind { Foreign, Ours, Mirrored, Cleared, OwnerLeft };
    struct Change {
        Kind kind = Kind::Foreign;
        ChangeId id = 0;
        std::optional<Content> content;
        std::uint32_t stamp = 0;
    };
    enum class Owner { None, Ours, Foreign, Mirrored };

    void queue(Change change);
    void deliver();
    void apply(const Change& change, bool superseded);
    void tell(bool initial, std::optional<std::string> text, const ContentKey& key, const Content* content);

    std::deque<Change> pending_;
    std::vector<PolicyReport> reports_;
    ChangeId nextId_ = 1;
    bool initialTold_ = false;
    // Who held the clipboard as of the last change applied, and what a
    // foreign owner held: its whole text, or nothing to stand in for it (no
    // text, unknown, a secret or a text kept only in part).
    Owner lastOwner_ = Owner::None;
    std::optional<std::string> lastForeignText_;
    bool lastForeignUnknown_ = false;
};

}  // namespace clipboard
