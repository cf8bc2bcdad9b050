// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/x11/selection_server.h"
#include "host/qt/clipboard/x11/xcb_calls.h"

#include "host/qt/clipboard/core/limits.h"
#include "host/qt/clipboard/core/text.h"
#include "host/qt/clipboard/core/text_targets.h"

#include <algorithm>
#include <utility>

using clipboard::kServeIdleTimeout;

X11SelectionServer::X11SelectionServer(X11Connection& connection, xcb_window_t ownerWindow)
    : connection_(connection), ownerWindow_(ownerWindow) {}

X11SelectionServer::~X11SelectionServer() {
    for (const Transfer& transfer : transfers_) stopWatching(transfer.requestor);
    connection_.flush();
}

void X11SelectionServer::handle(const xcb_selection_request_event_t& event) {
    const X11Atoms& atoms = connection_.atoms();
    // Obsolete requestors leave the property out and mean the target's name.
    const xcb_atom_t property = event.property == XCB_ATOM_NONE ? event.target : event.property;
    const bool ours = event.owner == ownerWindow_ && event.selection == atoms.clipboard;
    const bool beforeWeOwnedIt =
        event.time != XCB_CURRENT_TIME && ownedSince_ != XCB_CURRENT_TIME && event.time < ownedSince_;
    if (!ours || beforeWeOwnedIt) {
        reply(event, XCB_ATOM_NONE);
        return;
    }

    if (event.target == atoms.targets) {
        std::vector<xcb_atom_t> offered = {atoms.targets, atoms.timestamp};
        const auto targets = clipboard::textTargets();
        for (std::size_t i = 0; content_ && i < targets.size(); ++i) {
            if (targets[i].offered) offered.push_back(atoms.textTargets[i]);
        }
        xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, event.requestor, property, atoms.atom, 32,
                            static_cast<std::uint32_t>(offered.size()), offered.data());
        reply(event, property);
        return;
    }
    if (event.target == atoms.timestamp) {
        const std::uint32_t time = ownedSince_;
        xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, event.requestor, property, atoms.integer, 32, 1,
                            &time);
        reply(event, property);
        return;
    }
    auto converted = convert(event.target);
    if (!converted) {
        reply(event, XCB_ATOM_NONE);
        return;
    }
    auto& [type, bytes] = *converted;
    if (bytes->size() > connection_.maxPropertyBytes()) {
        startIncr(event, property, type, std::move(bytes));
        return;
    }
    xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, event.requestor, property, type, 8,
                        static_cast<std::uint32_t>(bytes->size()), bytes->data());
    reply(event, property);
}

std::optional<std::pair<xcb_atom_t, std::shared_ptr<const std::string>>> X11SelectionServer::convert(
    xcb_atom_t target) const {
    if (!content_) return std::nullopt;
    const X11Atoms& atoms = connection_.atoms();
    const clipboard::TextTarget* wanted = connection_.textTargetOf(target);
    if (!wanted || !wanted->offered) return std::nullopt;
    // TEXT lets the owner choose: Latin-1 where it holds the text, else UTF-8.
    if (target == atoms.text) {
        wanted = clipboard::textTargetNamed(cliptext::fitsLatin1(*content_) ? "STRING" : "UTF8_STRING");
        target = cliptext::fitsLatin1(*content_) ? atoms.string : atoms.utf8String;
    }
    if (wanted->encoding == cliptext::Encoding::Utf8) return std::pair{target, content_};
    return std::pair{target, std::make_shared<const std::string>(clipboard::servedBytes(*wanted, *content_))};
}

void X11SelectionServer::reply(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    NotifyRequestor(connection_.get(), request, property);
}

void X11SelectionServer::startIncr(const xcb_selection_request_event_t& request, xcb_atom_t property, xcb_atom_t type,
                                   std::shared_ptr<const std::string> bytes) {
    // We learn that the requestor took a chunk when it deletes the property.
    connection_.watch(request.requestor, XCB_EVENT_MASK_PROPERTY_CHANGE);
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(bytes->size(), UINT32_MAX));
    xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, request.requestor, property, connection_.atoms().incr,
                        32, 1, &size);
    reply(request, property);
    transfers_.push_back(
        {request.requestor, property, type, std::move(bytes), 0, false, Clock::now() + kServeIdleTimeout});
}

bool X11SelectionServer::handle(const xcb_property_notify_event_t& event) {
    if (event.state != XCB_PROPERTY_DELETE) {
        return std::any_of(transfers_.begin(), transfers_.end(),
                           [&](const Transfer& t) { return t.requestor == event.window; });
    }
    const auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
        return t.requestor == event.window && t.property == event.atom;
    });
    if (it == transfers_.end()) return false;
    sendNextChunk(*it);
    if (it->finished) {
        const xcb_window_t requestor = it->requestor;
        transfers_.erase(it);
        stopWatching(requestor);
    }
    return true;
}

void X11SelectionServer::sendNextChunk(Transfer& transfer) {
    const std::size_t chunk = std::min(transfer.bytes->size() - transfer.sent, connection_.maxPropertyBytes());
    // The zero-length chunk after the last one ends the transfer.
    xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property, transfer.type,
                        8, static_cast<std::uint32_t>(chunk), transfer.bytes->data() + transfer.sent);
    transfer.sent += chunk;
    transfer.finished = chunk == 0;
    transfer.deadline = Clock::now() + kServeIdleTimeout;
}

void X11SelectionServer::stopWatching(xcb_window_t requestor) {
    connection_.unwatch(requestor, XCB_EVENT_MASK_PROPERTY_CHANGE);
}

void X11SelectionServer::expire(Clock::time_point now) {
    std::vector<xcb_window_t> abandoned;
    std::erase_if(transfers_, [&](const Transfer& t) {
        if (t.deadline > now) return false;
        abandoned.push_back(t.requestor);
        return true;
    });
    for (const xcb_window_t requestor : abandoned) stopWatching(requestor);
}

std::optional<X11SelectionServer::Clock::time_point> X11SelectionServer::nextDeadline() const {
    std::optional<Clock::time_point> earliest;
    for (const Transfer& transfer : transfers_) {
        if (!earliest || transfer.deadline < *earliest) earliest = transfer.deadline;
    }
    return earliest;
}
