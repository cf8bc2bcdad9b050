// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The requesting side of the CLIPBOARD selection: converts the owner's content
// to text, without ever waiting for the owner. Each fetch has a window of its
// own, so fetches of different owners run at once (a burst of changes needs
// each request out while its owner still owns the selection) and every answer
// (a refusal too) is matched to its fetch exactly. An owner is asked one
// thing at a time: a second change of the same owner window waits for the
// first fetch to end, since a bridge to another clipboard may serve one
// request at a time only (and end when asked two).

#include "host/qt/clipboard/core/ownership_policy.h"
#include "host/qt/clipboard/x11/connection.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class X11SelectionReader {
public:
    using Clock = std::chrono::steady_clock;

    using Result = clipboard::Content;
    using Outcome = clipboard::Content::Outcome;
    using Finished = std::function<void(std::uint64_t fetchId, Result result)>;

    X11SelectionReader(X11Connection& connection, Finished finished);
    ~X11SelectionReader();

    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    // Asks the current owner (its window: `owner`) for its text. time is the
    // owner's own timestamp of taking the selection (XCB_CURRENT_TIME when
    // unknown).
    std::uint64_t begin(xcb_window_t owner, xcb_timestamp_t time);

    // The owner changed when the server had processed our request
    // `eventSequence`: requests sent after it reach the new owner.
    void ownerChanged(std::uint32_t eventSequence);

    // The owner window of a fetch in flight took the selection again: what it
    // answers now may be its later content (a bridge to another clipboard
    // serves whatever that clipboard holds), so the earlier change's is unknown.
    void ownerTakesAgain(xcb_window_t owner);

    // True when the event belonged to one of our fetches.
    bool handle(const xcb_selection_notify_event_t& event);
    bool handle(const xcb_property_notify_event_t& event);
    // An owner's window went away: whatever it had not sent yet never comes.
    void ownerDestroyed(xcb_window_t window);

    // Ends the fetches whose owner stayed silent too long: timeout() since
    // it last sent anything, or, once a later owner has replaced it, at most
    // kReplacedOwnerWait since then.
    void expire(Clock::time_point now);
    std::optional<Clock::time_point> nextDeadline() const;

    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds timeout() const { return timeout_; }

private:
    struct Fetch {
        std::uint64_t id = 0;
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_window_t owner = XCB_WINDOW_NONE;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        std::size_t targetIndex = 0;
        std::uint32_t requestSequence = 0;
        // Another owner has taken over since this fetch began.
        bool ownerReplaced = false;
        // The request went out after the owner changed; its answer is not this owner's.
        bool reachedLaterOwner = false;
        // Nothing asked yet: an earlier fetch of the same owner is in flight.
        bool waiting = false;
        // How many owner changes there had been when the fetch began (its own included).
        std::uint64_t ownerChangesAtBegin = 0;
        bool receivingIncr = false;
        xcb_atom_t incrType = XCB_ATOM_NONE;
        std::uint8_t incrFormat = 0;
        std::string incrBytes;  // at most clipboard::kWholeTextBytes + 1
        std::size_t incrSeen = 0;
        // What is asked for: the text, then whether the owner marks it as a
        // secret (its targets, then its hint).
        enum class Step { Text, Targets, Hint } step = Step::Text;
        Result text;
        Clock::time_point deadline;
    };

    void request(Fetch& fetch);
    xcb_atom_t targetOf(const Fetch& fetch) const;
    // The owner sent something (or we asked): its silence is counted from now.
    void heardFrom(Fetch& fetch);
    void received(std::size_t index, const X11Property& property);
    void textReceived(std::size_t index, Result result);
    void markAnswered(std::size_t index, const std::optional<X11Property>& property);
    bool offersTarget(const X11Property& targets, xcb_atom_t target) const;
    void finish(std::size_t index, Result result, bool windowReusable);
    // Starts the fetch that waits for this owner, if any.
    void startNextOf(xcb_window_t owner);
    // What we know of an owner that can no longer be asked.
    static Result unknownContent(const Fetch& fetch);
    Result resultOf(const Fetch& fetch, xcb_atom_t type, std::uint8_t format, std::string bytes,
                    std::size_t bytesSeen) const;
    std::optional<std::size_t> findByWindow(xcb_window_t window) const;

    X11Connection& connection_;
    Finished finished_;
    std::vector<xcb_atom_t> targets_;
    std::vector<Fetch> fetches_;
    std::vector<xcb_window_t> idleWindows_;
    std::uint64_t nextId_ = 1;
    std::uint64_t ownerChanges_ = 0;
    std::chrono::milliseconds timeout_;
};
