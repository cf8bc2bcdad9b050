// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CLIPBOARD selection watched and served on an xcb connection of our own:
// XFixes ownership events become the ownership policy's inputs, its reports
// go out, asynchronous conversions, INCR both ways. No Qt: X11Watcher runs it
// on a thread of its own, so that a busy window never delays a request to an
// owner that is about to be replaced.

#include "host/qt/clipboard/core/ownership_policy.h"
#include "host/qt/clipboard/x11/selection_reader.h"
#include "host/qt/clipboard/x11/selection_server.h"

#include <xcb/xfixes.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class X11SelectionWatcher {
public:
    using Clock = std::chrono::steady_clock;
    // The policy's Initial and Changed reports, in the order of the changes.
    using Reported = std::function<void(const clipboard::PolicyReport& report)>;

    explicit X11SelectionWatcher(Reported reported);
    ~X11SelectionWatcher();

    X11SelectionWatcher(const X11SelectionWatcher&) = delete;
    X11SelectionWatcher& operator=(const X11SelectionWatcher&) = delete;

    // Connects to $DISPLAY and asks the owner for what it holds. False when
    // there is no X display or no XFixes. mirrorsCompositor: the compositor's
    // own clipboard is watched too, so the selections its X11 bridge (the
    // window manager's client) owns are copies reported there, never read here.
    bool open(std::chrono::milliseconds requestTimeout, bool mirrorsCompositor);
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

private:
    void processIncoming();
    void dispatch(const xcb_generic_event_t* event);
    void selectionOwnerEvent(const xcb_xfixes_selection_notify_event_t& event);
    void newOwner(xcb_window_t owner, xcb_timestamp_t time);
    bool ownedByCompositor(xcb_window_t owner);
    void fetchFinished(std::uint64_t fetchId, X11SelectionReader::Result result);
    void actOnReports();
    void takeOver(const std::string& text, xcb_timestamp_t time);

    Reported reported_;
    std::unique_ptr<X11Connection> connection_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    std::unique_ptr<X11SelectionReader> reader_;
    std::unique_ptr<X11SelectionServer> server_;
    clipboard::OwnershipPolicy policy_;
    // The policy's change for each fetch.
    std::map<std::uint64_t, clipboard::OwnershipPolicy::ChangeId> changeOfFetch_;

    bool mirrorsCompositor_ = false;
    std::uint32_t compositorClient_ = 0;
    // Events older than our first look at the owner are already accounted for.
    std::optional<std::uint32_t> ignoreBefore_;
    // Events older than the program's last publish are replaced by it.
    std::optional<std::uint32_t> publishSequence_;
};
