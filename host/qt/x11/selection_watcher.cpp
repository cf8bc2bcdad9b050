#include "host/qt/x11/selection_watcher.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::uint32_t kSelectionEvents = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                           XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                           XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;

}  // namespace

// Every ownership change becomes one Change, queued in the order the server
// made them; a change is reported when it reaches the front and its owner's
// content is known, so a slow or silent owner delays later reports (at most
// by the request timeout) but never reorders or loses them.
X11SelectionWatcher::X11SelectionWatcher(Report report, Initial initial)
    : report_(std::move(report)), initial_(std::move(initial)) {}

X11SelectionWatcher::~X11SelectionWatcher() {
    reader_.reset();
    server_.reset();
    if (connection_ && window_ != XCB_WINDOW_NONE) {
        connection_->destroyWindow(window_);
        connection_->flush();
    }
}

bool X11SelectionWatcher::open(std::chrono::milliseconds requestTimeout) {
    connection_ = X11Connection::open();
    if (!connection_) return false;
    xcb_connection_t* c = connection_->get();
    window_ = connection_->createWindow();
    reader_ = std::make_unique<X11SelectionReader>(
        *connection_, [this](std::uint64_t id, X11SelectionReader::Result result) { fetchFinished(id, std::move(result)); });
    reader_->setTimeout(requestTimeout);
    server_ = std::make_unique<X11SelectionServer>(*connection_, window_);

    xcb_xfixes_select_selection_input(c, window_, connection_->atoms().clipboard, kSelectionEvents);
    const xcb_get_selection_owner_cookie_t cookie = xcb_get_selection_owner(c, connection_->atoms().clipboard);
    ignoreBefore_ = cookie.sequence;
    xcb_window_t owner = XCB_WINDOW_NONE;
    if (auto* reply = xcb_get_selection_owner_reply(c, cookie, nullptr)) {
        owner = reply->owner;
        std::free(reply);
    }
    if (owner != XCB_WINDOW_NONE) {
        Change change;
        change.kind = ChangeKind::Foreign;
        change.fetchId = reader_->begin(owner, XCB_CURRENT_TIME);
        change.initial = true;
        pending_.push_back(std::move(change));
    } else {
        initialTold_ = true;
        initial_(std::nullopt);
    }
    connection_->flush();
    return true;
}

void X11SelectionWatcher::pump() {
    processIncoming();
    if (!alive()) return;
    const auto now = Clock::now();
    reader_->expire(now);
    server_->expire(now);
    deliver();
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
    // Changes not yet reported happened before this one, which replaces them.
    std::erase_if(pending_, [](const Change& change) { return change.kind != ChangeKind::Ours; });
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
    case XCB_SELECTION_NOTIFY:
        reader_->handle(*reinterpret_cast<const xcb_selection_notify_event_t*>(event));
        break;
    case XCB_SELECTION_REQUEST:
        server_->handle(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
        break;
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

    Change change;
    change.time = event.timestamp;
    switch (event.subtype) {
    case XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER:
        if (ours) {
            change.kind = ChangeKind::Ours;
        } else if (event.owner == XCB_WINDOW_NONE) {
            change.kind = ChangeKind::Cleared;
        } else {
            change.kind = ChangeKind::Foreign;
            // The owner's own timestamp: a careful owner refuses older requests.
            change.fetchId = reader_->begin(event.owner, event.selection_timestamp);
        }
        break;
    case XCB_XFIXES_SELECTION_EVENT_SELECTION_WINDOW_DESTROY:
    case XCB_XFIXES_SELECTION_EVENT_SELECTION_CLIENT_CLOSE:
        change.kind = ChangeKind::OwnerGone;
        break;
    default:
        return;
    }
    pending_.push_back(std::move(change));
}

void X11SelectionWatcher::fetchFinished(std::uint64_t fetchId, X11SelectionReader::Result result) {
    // The buffers of a large transfer are gone by now; the allocator would
    // keep their pages for later unless told.
    if (result.bytesSeen > kLargeTransferBytes) malloc_trim(0);
    const auto it = std::find_if(pending_.begin(), pending_.end(), [fetchId](const Change& change) {
        return change.kind == ChangeKind::Foreign && change.fetchId == fetchId;
    });
    // Not found: the program's own publish replaced that change.
    if (it != pending_.end()) it->result = std::move(result);
}

void X11SelectionWatcher::deliver() {
    while (!pending_.empty()) {
        if (pending_.front().kind == ChangeKind::Foreign && !pending_.front().result) return;
        const Change change = std::move(pending_.front());
        pending_.pop_front();
        apply(change, !pending_.empty());
    }
}

void X11SelectionWatcher::apply(const Change& change, bool superseded) {
    using Outcome = X11SelectionReader::Outcome;
    // What this change tells the program: a text, no text, or nothing at all.
    std::optional<std::optional<std::string>> told;
    switch (change.kind) {
    case ChangeKind::Foreign:
        lastOwner_ = Owner::Foreign;
        lastForeignText_.reset();
        lastForeignUnknown_ = false;
        switch (change.result->outcome) {
        case Outcome::Text:
            if (change.result->cut) {
                std::fprintf(stderr,
                             "parvane: the clipboard's text has %zu bytes; only its first %zu are kept\n",
                             change.result->bytesSeen, change.result->text.size());
                // Not the whole text: it cannot stand for the owner once it is gone.
                lastForeignUnknown_ = true;
            } else if (change.result->secret) {
                // A password goes with its owner: the clipboard is empty then.
                lastForeignUnknown_ = true;
            } else {
                lastForeignText_ = change.result->text;
            }
            told = change.result->text;
            break;
        case Outcome::NoText:
            told = std::optional<std::string>();
            break;
        case Outcome::TimedOut:
            // A silent owner already replaced by another tells us nothing.
            lastForeignUnknown_ = superseded;
            if (!superseded) told = std::optional<std::string>();
            break;
        case Outcome::Unanswered:
            lastForeignUnknown_ = true;
            break;
        }
        break;
    case ChangeKind::Ours:
        lastOwner_ = Owner::Ours;
        break;
    case ChangeKind::Cleared:
        lastOwner_ = Owner::None;
        told = std::optional<std::string>();
        break;
    case ChangeKind::OwnerGone:
        // A departed owner's text stays on the clipboard, as on a platform
        // clipboard; nobody else has taken it over if nothing follows.
        if (lastOwner_ == Owner::Foreign && !superseded) {
            if (lastForeignText_) takeOver(*lastForeignText_, change.time);
            else if (lastForeignUnknown_) told = std::optional<std::string>();
        }
        lastOwner_ = Owner::None;
        break;
    }
    if (change.initial) {
        initialTold_ = true;
        initial_(told.value_or(std::nullopt));
    } else if (told) {
        report_(*told);
    }
}

void X11SelectionWatcher::takeOver(const std::string& text, xcb_timestamp_t time) {
    server_->setContent(std::make_shared<const std::string>(text));
    // With the time of the owner's departure: should anyone have taken the
    // selection since, the server ignores us.
    xcb_set_selection_owner(connection_->get(), window_, connection_->atoms().clipboard, time);
    connection_->flush();
}
