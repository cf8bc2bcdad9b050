// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/x11/selection_watcher.h"

#include "host/qt/clipboard/core/limits.h"
#include "host/qt/clipboard/x11/xfixes_requests.h"

#include <malloc.h>

#include <algorithm>
#include <deque>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::uint32_t kSelectionEvents = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                           XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                           XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;

}  // namespace

X11SelectionWatcher::X11SelectionWatcher(Reported reported) : reported_(std::move(reported)) {}

X11SelectionWatcher::~X11SelectionWatcher() {
    reader_.reset();
    server_.reset();
    if (connection_ && window_ != XCB_WINDOW_NONE) {
        connection_->destroyWindow(window_);
        connection_->flush();
    }
}

bool X11SelectionWatcher::open(std::chrono::milliseconds requestTimeout, bool mirrorsCompositor) {
    connection_ = X11Connection::open();
    if (!connection_) return false;
    mirrorsCompositor_ = mirrorsCompositor;
    xcb_connection_t* c = connection_->get();
    window_ = connection_->createWindow();
    reader_ = std::make_unique<X11SelectionReader>(
        *connection_,
        [this](std::uint64_t id, X11SelectionReader::Result result) { fetchFinished(id, std::move(result)); });
    reader_->setTimeout(requestTimeout);
    server_ = std::make_unique<X11SelectionServer>(*connection_, window_);

    SelectSelectionInput(c, window_, connection_->atoms().clipboard, kSelectionEvents);
    const xcb_get_selection_owner_cookie_t cookie = xcb_get_selection_owner(c, connection_->atoms().clipboard);
    ignoreBefore_ = cookie.sequence;
    xcb_window_t owner = XCB_WINDOW_NONE;
    if (auto* reply = xcb_get_selection_owner_reply(c, cookie, nullptr)) {
        owner = reply->owner;
        std::free(reply);
    }
    if (owner != XCB_WINDOW_NONE)
        newOwner(owner, XCB_CURRENT_TIME);
    else
        policy_.ownerLeft();
    actOnReports();
    connection_->flush();
    return true;
}

void X11SelectionWatcher::newOwner(xcb_window_t owner, xcb_timestamp_t time) {
    if (ownedByCompositor(owner)) {
        policy_.mirroredOwner();
        return;
    }
    const clipboard::OwnershipPolicy::ChangeId change = policy_.foreignOwner();
    reader_->ownerTakesAgain(owner);
    // The owner's own timestamp: a careful owner refuses older requests.
    changeOfFetch_[reader_->begin(owner, time)] = change;
}

bool X11SelectionWatcher::ownedByCompositor(xcb_window_t owner) {
    if (!mirrorsCompositor_) return false;
    // The window manager of XWayland is the compositor's X11 client, its
    // clipboard bridge: looked up until found, then it stays.
    if (compositorClient_ == 0) compositorClient_ = connection_->windowManagerClient();
    return compositorClient_ != 0 && (owner & ~connection_->resourceIdMask()) == compositorClient_;
}

void X11SelectionWatcher::pump() {
    processIncoming();
    if (!alive()) return;
    const auto now = Clock::now();
    reader_->expire(now);
    server_->expire(now);
    actOnReports();
    connection_->flush();
}

std::optional<X11SelectionWatcher::Clock::time_point> X11SelectionWatcher::nextDeadline() const {
    if (!alive()) return std::nullopt;
    std::optional<Clock::time_point> next = reader_->nextDeadline();
    if (const auto serving = server_->nextDeadline(); serving && (!next || *serving < *next)) next = serving;
    return next;
}

void X11SelectionWatcher::setRequestTimeout(std::chrono::milliseconds timeout) {
    if (reader_) reader_->setTimeout(timeout);
}

void X11SelectionWatcher::publish(const std::optional<std::string>& utf8Text) {
    if (!alive()) return;
    server_->setContent(utf8Text ? std::make_shared<const std::string>(*utf8Text) : nullptr);
    policy_.published();
    actOnReports();
    // Owning an emptied clipboard too (offering no text) tells other watchers
    // of the change and keeps anyone from restoring an older text.
    const xcb_void_cookie_t cookie =
        xcb_set_selection_owner(connection_->get(), window_, connection_->atoms().clipboard, XCB_CURRENT_TIME);
    publishSequence_ = cookie.sequence;
    connection_->flush();
}

// New owners are asked at once, ahead of the events that came before: an
// owner replaced soon after (a burst of changes) must get our request while
// it still owns the selection, not after we have read the answers that came
// earlier, each a round trip. Among themselves both kinds keep their order,
// and what they mean depends on sequence numbers, not on this order.
void X11SelectionWatcher::processIncoming() {
    std::deque<xcb_generic_event_t*> others;
    // Handlers may wait for a server reply, which queues further events;
    // those are picked up here too, since the socket will not signal them.
    const auto takeIn = [&] {
        bool asked = false;
        while (alive()) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_->get());
            if (!event) break;
            if ((event->response_type & 0x7f) != connection_->selectionNotifyEvent()) {
                others.push_back(event);
                continue;
            }
            dispatch(event);
            std::free(event);
            asked = true;
        }
        if (asked && alive()) connection_->flush();
    };
    takeIn();
    while (!others.empty()) {
        xcb_generic_event_t* event = others.front();
        others.pop_front();
        if (alive()) dispatch(event);
        std::free(event);
        takeIn();
    }
    if (alive()) connection_->flush();
}

void X11SelectionWatcher::dispatch(const xcb_generic_event_t* event) {
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == connection_->selectionNotifyEvent()) {
        selectionOwnerEvent(*reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event));
        return;
    }
    switch (type) {
    case XCB_SELECTION_NOTIFY: reader_->handle(*reinterpret_cast<const xcb_selection_notify_event_t*>(event)); break;
    case XCB_SELECTION_REQUEST: server_->handle(*reinterpret_cast<const xcb_selection_request_event_t*>(event)); break;
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = *reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (!reader_->handle(notify)) server_->handle(notify);
        break;
    }
    case XCB_DESTROY_NOTIFY:
        reader_->ownerDestroyed(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        break;
    default:
        // Errors of requests to windows that went away, SelectionClear (the
        // XFixes event tells us more): nothing to do.
        break;
    }
}

void X11SelectionWatcher::selectionOwnerEvent(const xcb_xfixes_selection_notify_event_t& event) {
    if (event.selection != connection_->atoms().clipboard) return;
    const std::uint32_t sequence = eventSequence(&event);
    if (ignoreBefore_) {
        if (sequenceBefore(sequence, *ignoreBefore_)) return;
        ignoreBefore_.reset();
    }
    reader_->ownerChanged(sequence);
    const bool ours = event.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && event.owner == window_;
    if (ours) server_->setOwnedSince(event.selection_timestamp);
    if (publishSequence_) {
        if (sequenceBefore(sequence, *publishSequence_)) return;
        publishSequence_.reset();
    }

    switch (event.subtype) {
    case XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER:
        if (ours)
            policy_.ourOwner();
        else if (event.owner == XCB_WINDOW_NONE)
            policy_.cleared();
        else
            newOwner(event.owner, event.selection_timestamp);
        break;
    case XCB_XFIXES_SELECTION_EVENT_SELECTION_WINDOW_DESTROY:
    case XCB_XFIXES_SELECTION_EVENT_SELECTION_CLIENT_CLOSE: policy_.ownerLeft(event.timestamp); break;
    default: break;
    }
}

void X11SelectionWatcher::fetchFinished(std::uint64_t fetchId, X11SelectionReader::Result result) {
    // The buffers of a large transfer are gone by now; the allocator would
    // keep their pages for later unless told.
    if (result.bytesSeen > clipboard::kLargeTransferBytes) malloc_trim(0);
    const auto it = changeOfFetch_.find(fetchId);
    if (it == changeOfFetch_.end()) return;
    const clipboard::OwnershipPolicy::ChangeId change = it->second;
    changeOfFetch_.erase(it);
    // A change the program's own publish replaced is ignored there.
    policy_.contentKnown(change, std::move(result));
}

void X11SelectionWatcher::actOnReports() {
    for (const clipboard::PolicyReport& report : policy_.takeReports()) {
        if (report.kind == clipboard::PolicyReport::Kind::TakeOver) takeOver(*report.text, report.stamp);
        reported_(report);
    }
}

void X11SelectionWatcher::takeOver(const std::string& text, xcb_timestamp_t time) {
    server_->setContent(std::make_shared<const std::string>(text));
    // With the time of the owner's departure: should anyone have taken the
    // selection since, the server ignores us.
    xcb_set_selection_owner(connection_->get(), window_, connection_->atoms().clipboard, time);
    connection_->flush();
}
