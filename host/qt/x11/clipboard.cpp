#include "host/qt/x11/clipboard.h"

#include "host/qt/x11/connection.h"
#include "host/qt/x11/selection_reader.h"
#include "host/qt/x11/selection_server.h"

#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xfixes.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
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
struct X11Clipboard::State {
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

    State(X11Clipboard& owner, ChangeHandler handler) : self(owner), onForeignChange(std::move(handler)) {}
    ~State();

    bool start();
    void publish(const std::optional<std::string>& utf8Text);

    void processIncoming();
    void dispatch(const xcb_generic_event_t* event);
    void selectionOwnerEvent(const xcb_xfixes_selection_notify_event_t& event);
    void fetchFinished(std::uint64_t fetchId, X11SelectionReader::Result result);
    void deliver();
    void apply(const Change& change, bool superseded);
    void report(const std::optional<std::string>& text, bool initial);
    void takeOver(const std::string& text, xcb_timestamp_t time);
    void waitForInitialContent();
    void expire();
    void armTimer();
    void scheduleDelivery();
    bool alive() const { return connection && !connection->failed(); }

    X11Clipboard& self;
    ChangeHandler onForeignChange;
    std::chrono::milliseconds timeout{1000};

    std::unique_ptr<X11Connection> connection;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::unique_ptr<X11SelectionReader> reader;
    std::unique_ptr<X11SelectionServer> server;
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer deadlineTimer;
    bool deliveryScheduled = false;
    bool reportsSuppressed = false;

    std::deque<Change> pending;
    std::optional<std::string> current;
    // Who held the selection as of the last change applied, and what a
    // foreign owner held: its text, no text, or unknown (we never got to ask).
    Owner lastOwner = Owner::None;
    std::optional<std::string> lastForeignText;
    bool lastForeignUnknown = false;
    // Events older than our first look at the owner are already accounted for.
    std::optional<std::uint32_t> ignoreBefore;
    // Events older than the program's last publish are replaced by it.
    std::optional<std::uint32_t> publishSequence;
};

X11Clipboard::State::~State() {
    notifier.reset();
    reader.reset();
    server.reset();
    if (connection && window != XCB_WINDOW_NONE) {
        connection->destroyWindow(window);
        connection->flush();
    }
}

bool X11Clipboard::State::start() {
    if (connection) return true;
    connection = X11Connection::open();
    if (!connection) return false;
    xcb_connection_t* c = connection->get();
    window = connection->createWindow();
    reader = std::make_unique<X11SelectionReader>(
        *connection, [this](std::uint64_t id, X11SelectionReader::Result result) { fetchFinished(id, std::move(result)); });
    reader->setTimeout(timeout);
    server = std::make_unique<X11SelectionServer>(*connection, window);

    xcb_xfixes_select_selection_input(c, window, connection->atoms().clipboard, kSelectionEvents);
    const xcb_get_selection_owner_cookie_t cookie = xcb_get_selection_owner(c, connection->atoms().clipboard);
    ignoreBefore = cookie.sequence;
    xcb_window_t owner = XCB_WINDOW_NONE;
    if (auto* reply = xcb_get_selection_owner_reply(c, cookie, nullptr)) {
        owner = reply->owner;
        std::free(reply);
    }
    if (owner != XCB_WINDOW_NONE) {
        Change change;
        change.kind = ChangeKind::Foreign;
        change.fetchId = reader->begin(owner, XCB_CURRENT_TIME);
        change.initial = true;
        pending.push_back(std::move(change));
    }
    connection->flush();

    notifier = std::make_unique<QSocketNotifier>(connection->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &self, [this] {
        processIncoming();
        deliver();
        armTimer();
    });
    deadlineTimer.setSingleShot(true);
    QObject::connect(&deadlineTimer, &QTimer::timeout, &self, [this] {
        expire();
        processIncoming();
        deliver();
        armTimer();
    });

    waitForInitialContent();
    scheduleDelivery();
    armTimer();
    return true;
}

// Start-up may wait for the owner (no window is shown yet); the rest never does.
void X11Clipboard::State::waitForInitialContent() {
    const auto initialPending = [this] {
        return !pending.empty() && pending.front().initial && !pending.front().result;
    };
    const auto deadline = X11SelectionReader::Clock::now() + timeout + std::chrono::milliseconds(50);
    for (;;) {
        processIncoming();
        expire();
        connection->flush();
        const auto now = X11SelectionReader::Clock::now();
        if (!initialPending() || !alive() || now >= deadline) break;
        pollfd descriptor{connection->fileDescriptor(), POLLIN, 0};
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        poll(&descriptor, 1, static_cast<int>(std::min<long long>(wait, 50)));
    }
    if (!pending.empty() && pending.front().initial && pending.front().result) {
        const Change change = pending.front();
        pending.pop_front();
        reportsSuppressed = true;
        apply(change, !pending.empty());
        reportsSuppressed = false;
    }
}

void X11Clipboard::State::publish(const std::optional<std::string>& utf8Text) {
    current = utf8Text;
    if (!alive()) return;
    server->setContent(utf8Text ? std::make_shared<const std::string>(*utf8Text) : nullptr);
    // Changes not yet reported happened before this one, which replaces them.
    std::erase_if(pending, [](const Change& change) { return change.kind != ChangeKind::Ours; });
    // Owning an emptied clipboard too (offering no text) tells other watchers
    // of the change and keeps anyone from restoring an older text.
    const xcb_void_cookie_t cookie =
        xcb_set_selection_owner(connection->get(), window, connection->atoms().clipboard, XCB_CURRENT_TIME);
    publishSequence = cookie.sequence;
    connection->flush();
    processIncoming();
    scheduleDelivery();
    armTimer();
}

void X11Clipboard::State::processIncoming() {
    if (!alive()) return;
    // Handlers may wait for a server reply, which queues further events;
    // those are picked up here too, since the socket will not signal them.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection->get())) {
        dispatch(event);
        std::free(event);
    }
    if (!alive()) {
        notifier->setEnabled(false);
        deadlineTimer.stop();
        return;
    }
    connection->flush();
}

void X11Clipboard::State::dispatch(const xcb_generic_event_t* event) {
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == connection->selectionNotifyEvent()) {
        selectionOwnerEvent(*reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event));
        return;
    }
    switch (type) {
    case XCB_SELECTION_NOTIFY:
        reader->handle(*reinterpret_cast<const xcb_selection_notify_event_t*>(event));
        break;
    case XCB_SELECTION_REQUEST:
        server->handle(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = *reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (!reader->handle(notify)) server->handle(notify);
        break;
    }
    case XCB_DESTROY_NOTIFY:
        reader->ownerDestroyed(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        break;
    default:
        // Errors of requests to windows that went away, SelectionClear (the
        // XFixes event tells us more): nothing to do.
        break;
    }
}

void X11Clipboard::State::selectionOwnerEvent(const xcb_xfixes_selection_notify_event_t& event) {
    if (event.selection != connection->atoms().clipboard) return;
    const std::uint32_t sequence = eventSequence(&event);
    if (ignoreBefore) {
        if (sequenceBefore(sequence, *ignoreBefore)) return;
        ignoreBefore.reset();
    }
    reader->ownerChanged(sequence);
    const bool ours = event.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && event.owner == window;
    if (ours) server->setOwnedSince(event.selection_timestamp);
    if (publishSequence) {
        if (sequenceBefore(sequence, *publishSequence)) return;
        publishSequence.reset();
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
            change.fetchId = reader->begin(event.owner, event.selection_timestamp);
        }
        break;
    case XCB_XFIXES_SELECTION_EVENT_SELECTION_WINDOW_DESTROY:
    case XCB_XFIXES_SELECTION_EVENT_SELECTION_CLIENT_CLOSE:
        change.kind = ChangeKind::OwnerGone;
        break;
    default:
        return;
    }
    pending.push_back(std::move(change));
}

void X11Clipboard::State::fetchFinished(std::uint64_t fetchId, X11SelectionReader::Result result) {
    const auto it = std::find_if(pending.begin(), pending.end(), [fetchId](const Change& change) {
        return change.kind == ChangeKind::Foreign && change.fetchId == fetchId;
    });
    // Not found: the program's own publish replaced that change.
    if (it != pending.end()) it->result = std::move(result);
}

void X11Clipboard::State::deliver() {
    // The handler may re-enter (a nested event loop, a publish): nothing here
    // is held across it.
    while (!pending.empty()) {
        if (pending.front().kind == ChangeKind::Foreign && !pending.front().result) return;
        const Change change = std::move(pending.front());
        pending.pop_front();
        apply(change, !pending.empty());
    }
}

void X11Clipboard::State::apply(const Change& change, bool superseded) {
    using Outcome = X11SelectionReader::Outcome;
    switch (change.kind) {
    case ChangeKind::Foreign:
        lastOwner = Owner::Foreign;
        lastForeignText.reset();
        lastForeignUnknown = false;
        switch (change.result->outcome) {
        case Outcome::Text:
            lastForeignText = change.result->text;
            report(change.result->text, change.initial);
            break;
        case Outcome::NoText:
            report(std::nullopt, change.initial);
            break;
        case Outcome::TimedOut:
            // A silent owner already replaced by another tells us nothing.
            lastForeignUnknown = superseded;
            if (!superseded) report(std::nullopt, change.initial);
            break;
        case Outcome::Unanswered:
            lastForeignUnknown = true;
            break;
        }
        break;
    case ChangeKind::Ours:
        lastOwner = Owner::Ours;
        break;
    case ChangeKind::Cleared:
        lastOwner = Owner::None;
        report(std::nullopt, false);
        break;
    case ChangeKind::OwnerGone:
        // A departed owner's text stays on the clipboard, as on a platform
        // clipboard; nobody else has taken it over if nothing follows.
        if (lastOwner == Owner::Foreign && !superseded) {
            if (lastForeignText) takeOver(*lastForeignText, change.time);
            else if (lastForeignUnknown) report(std::nullopt, false);
        }
        lastOwner = Owner::None;
        break;
    }
}

void X11Clipboard::State::report(const std::optional<std::string>& text, bool initial) {
    // The layer starts out with no text; the start-up content is read by the
    // host through current().
    if (initial && !text) return;
    current = text;
    if (initial && reportsSuppressed) return;
    if (onForeignChange) onForeignChange(text);
}

void X11Clipboard::State::takeOver(const std::string& text, xcb_timestamp_t time) {
    server->setContent(std::make_shared<const std::string>(text));
    // With the time of the owner's departure: should anyone have taken the
    // selection since, the server ignores us.
    xcb_set_selection_owner(connection->get(), window, connection->atoms().clipboard, time);
    connection->flush();
}

void X11Clipboard::State::expire() {
    if (!alive()) return;
    const auto now = X11SelectionReader::Clock::now();
    reader->expire(now);
    server->expire(now);
}

void X11Clipboard::State::armTimer() {
    if (!alive()) return;
    std::optional<X11SelectionReader::Clock::time_point> next = reader->nextDeadline();
    if (const auto serving = server->nextDeadline(); serving && (!next || *serving < *next)) next = serving;
    if (!next) {
        deadlineTimer.stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - X11SelectionReader::Clock::now());
    deadlineTimer.start(std::max(wait, std::chrono::milliseconds(0)));
}

void X11Clipboard::State::scheduleDelivery() {
    if (deliveryScheduled) return;
    deliveryScheduled = true;
    QTimer::singleShot(0, &self, [this] {
        deliveryScheduled = false;
        processIncoming();
        deliver();
        armTimer();
    });
}

X11Clipboard::X11Clipboard(ChangeHandler onForeignChange, QObject* parent)
    : QObject(parent), state_(std::make_unique<State>(*this, std::move(onForeignChange))) {}

X11Clipboard::~X11Clipboard() = default;

bool X11Clipboard::start() { return state_->start(); }

void X11Clipboard::publish(const std::optional<std::string>& utf8Text) { state_->publish(utf8Text); }

std::optional<std::string> X11Clipboard::current() const { return state_->current; }

void X11Clipboard::setRequestTimeout(std::chrono::milliseconds timeout) {
    state_->timeout = timeout;
    if (state_->reader) state_->reader->setTimeout(timeout);
}

std::chrono::milliseconds X11Clipboard::requestTimeout() const { return state_->timeout; }
