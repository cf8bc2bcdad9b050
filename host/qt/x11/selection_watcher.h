#pragma once
// The CLIPBOARD selection watched and served on an xcb connection of our own:
// XFixes ownership events, asynchronous conversions, INCR both ways. No Qt:
// X11Clipboard runs it on a thread of its own, so that a busy window never
// delays a request to an owner that is about to be replaced.

#include "host/qt/x11/selection_reader.h"
#include "host/qt/x11/selection_server.h"

#include <xcb/xfixes.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class X11SelectionWatcher {
public:
    using Clock = std::chrono::steady_clock;
    // A change by another program, in the order they happened: its UTF-8
    // text, or nullopt when it holds no text.
    using Report = std::function<void(const std::optional<std::string>& utf8Text)>;
    // What was on the clipboard when we started; called once, before any Report.
    using Initial = std::function<void(const std::optional<std::string>& utf8Text)>;

    X11SelectionWatcher(Report report, Initial initial);
    ~X11SelectionWatcher();

    X11SelectionWatcher(const X11SelectionWatcher&) = delete;
    X11SelectionWatcher& operator=(const X11SelectionWatcher&) = delete;

    // Connects to $DISPLAY and asks the owner for what it holds. False when
    // there is no X display or no XFixes.
    bool open(std::chrono::milliseconds requestTimeout);
    bool alive() const { return connection_ && !connection_->failed(); }
    int fileDescriptor() const { return connection_->fileDescriptor(); }

    // Handles what arrived, ends fetches whose owner stayed silent too long,
    // and reports the changes whose content is known.
    void pump();
    // When pump() must run again even if nothing arrives.
    std::optional<Clock::time_point> nextDeadline() const;

    // The program set the clipboard (a text) or emptied it (nullopt): we own
    // it and serve the text. Changes not yet reported are replaced by it and
    // never reported; our own change is never reported either.
    void publish(const std::optional<std::string>& utf8Text);
    void setRequestTimeout(std::chrono::milliseconds timeout);

    // After a transfer of more than this, memory is given back to the system.
    static constexpr std::size_t kLargeTransferBytes = 1u << 20;

private:
    enum class ChangeKind {
        Foreign,    // another program took the selection
        Ours,       // we took it (the program's publish, or keeping a departed owner's text)
        Cleared,    // another program gave it up
        OwnerGone,  // the owner's window or connection went away
    };
    struct Change {
        ChangeKind kind = ChangeKind::Foreign;
        std::uint64_t fetchId = 0;
        std::optional<X11SelectionReader::Result> result;
        bool initial = false;  // what was on the clipboard at start
        xcb_timestamp_t time = XCB_CURRENT_TIME;
    };
    enum class Owner { None, Ours, Foreign };

    void processIncoming();
    void dispatch(const xcb_generic_event_t* event);
    void selectionOwnerEvent(const xcb_xfixes_selection_notify_event_t& event);
    void fetchFinished(std::uint64_t fetchId, X11SelectionReader::Result result);
    void deliver();
    void apply(const Change& change, bool superseded);
    void takeOver(const std::string& text, xcb_timestamp_t time);

    Report report_;
    Initial initial_;
    std::unique_ptr<X11Connection> connection_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    std::unique_ptr<X11SelectionReader> reader_;
    std::unique_ptr<X11SelectionServer> server_;

    std::deque<Change> pending_;
    bool initialTold_ = false;
    // Who held the selection as of the last change applied, and what a
    // foreign owner held: its whole text, no text, or unknown (we never got
    // to ask). A text we kept only the start of is no text to take over, nor
    // is a text its owner marked secret.
    Owner lastOwner_ = Owner::None;
    std::optional<std::string> lastForeignText_;
    bool lastForeignUnknown_ = false;
    // Events older than our first look at the owner are already accounted for.
    std::optional<std::uint32_t> ignoreBefore_;
    // Events older than the program's last publish are replaced by it.
    std::optional<std::uint32_t> publishSequence_;
};
