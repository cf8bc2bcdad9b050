// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The owning side of the CLIPBOARD selection: answers other programs'
// requests for the text we hold, sending large texts in INCR chunks.

#include "host/qt/clipboard/x11/connection.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class X11SelectionServer {
public:
    using Clock = std::chrono::steady_clock;

    X11SelectionServer(X11Connection& connection, xcb_window_t ownerWindow);
    ~X11SelectionServer();

    X11SelectionServer(const X11SelectionServer&) = delete;
    X11SelectionServer& operator=(const X11SelectionServer&) = delete;

    // What we offer while we own the selection: UTF-8 text, or nothing (null).
    void setContent(std::shared_ptr<const std::string> utf8Text) { content_ = std::move(utf8Text); }
    // The server's time at which we took the selection (the TIMESTAMP target).
    void setOwnedSince(xcb_timestamp_t time) { ownedSince_ = time; }

    void handle(const xcb_selection_request_event_t& event);
    // True when the event moved one of our INCR transfers on.
    bool handle(const xcb_property_notify_event_t& event);

    // Gives up transfers whose requestor stopped taking chunks.
    void expire(Clock::time_point now);
    std::optional<Clock::time_point> nextDeadline() const;

private:
    struct Transfer {
        xcb_window_t requestor = XCB_WINDOW_NONE;
        xcb_atom_t property = XCB_ATOM_NONE;
        xcb_atom_t type = XCB_ATOM_NONE;
        std::shared_ptr<const std::string> bytes;
        std::size_t sent = 0;
        bool finished = false;
        Clock::time_point deadline;
    };

    // The converted text and its type; nullopt when the target is not ours.
    std::optional<std::pair<xcb_atom_t, std::shared_ptr<const std::string>>> convert(xcb_atom_t target) const;
    void reply(const xcb_selection_request_event_t& request, xcb_atom_t property);
    void startIncr(const xcb_selection_request_event_t& request, xcb_atom_t property, xcb_atom_t type,
                   std::shared_ptr<const std::string> bytes);
    void sendNextChunk(Transfer& transfer);
    void stopWatching(xcb_window_t requestor);

    X11Connection& connection_;
    xcb_window_t ownerWindow_;
    std::shared_ptr<const std::string> content_;
    xcb_timestamp_t ownedSince_ = XCB_CURRENT_TIME;
    std::vector<Transfer> transfers_;
};
