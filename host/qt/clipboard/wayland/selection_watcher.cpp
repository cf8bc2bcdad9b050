// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/wayland/selection_watcher.h"

#include "host/qt/clipboard/core/limits.h"
#include "host/qt/clipboard/wayland/mime_types.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <utility>

namespace {

// Tells this process's selections from those of another instance.
std::string NewInstanceName() {
    std::random_device random;
    // Two 32-bit draws fill 64 bits. The process id alone would not do, since programs in separate
    // pid namespaces can share one.
    const std::uint64_t value = (std::uint64_t{random()} << 32) ^ random();
    // Large enough for a signed 32-bit id (11 characters), the dash, 16 hex digits and the
    // terminator: 29 in all.
    char text[40];
    std::snprintf(text, sizeof text, "%d-%016llx", static_cast<int>(getpid()), static_cast<unsigned long long>(value));
    return text;
}

int PollTimeout(std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (!deadline) return -1;
    // Rounds up: with 0.4 ms left, rounding down would give 0 and poll would spin until the
    // deadline. A deadline already past is clamped to 0, and the upper limit keeps the value
    // within an int.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(wait.count(), 0, clipboard::kLongestPollWait.count()));
}

// A pipe opened while this round's events were dispatched is not in the list yet; it yields 0 and
// waits for the next poll.
short ReventsOf(const std::vector<pollfd>& polled, int fd) {
    for (const pollfd& entry : polled) {
        if (entry.fd == fd) return entry.revents;
    }
    return 0;
}

}  // namespace

// The eventfd exists from construction on, so publish, setRequestTimeout and stop may be called
// before run: their wake-up stays counted until the loop polls. If it could not be created, open()
// fails.
WaylandSelectionWatcher::WaylandSelectionWatcher(std::function<bool()> mirroredFromX11)
    : timeout_(clipboard::kRequestTimeout),
      instance_(NewInstanceName()),
      wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      mirroredFromX11_(std::move(mirroredFromX11)) {}

// Offers and sources are destroyed through control_, so they go before it, and every protocol
// object goes before the connection. The flush sends the destroy requests still buffered.
WaylandSelectionWatcher::~WaylandSelectionWatcher() {
    reads_.clear();
    writes_.clear();
    if (control_) {
        for (const auto& [offer, types] : offers_) control_->destroyOffer(offer);
        for (const auto& [source, content] : sources_) control_->destroySource(source);
    }
    for (const auto& [callback, serial] : syncs_) wl_callback_destroy(callback);
    if (publishSync_) wl_callback_destroy(publishSync_);
    control_.reset();
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) {
        wl_display_flush(display_);
        wl_display_disconnect(display_);
    }
    if (wakeFd_ >= 0) close(wakeFd_);
}

void WaylandSelectionWatcher::registryGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
                                             std::uint32_t) {
    auto& self = *static_cast<WaylandSelectionWatcher*>(data);
    const std::string_view announced(interface);
    // Global name 0 stands for "none yet", here and in open(). The first seat announced is the one
    // watched.
    if (announced == wl_seat_interface.name && self.seatName_ == 0) {
        self.seatName_ = name;
    } else if (DataControl::isManager(announced)) {
        // The standard protocol where the compositor has both.
        if (self.managerName_ == 0 || DataControl::isStandard(announced)) {
            self.managerName_ = name;
            self.managerInterface_ = announced;
        }
    }
}

// Has to exist although it does nothing: libwayland aborts on an event whose listener entry is
// null. The loss of the seat is learned through finished() instead.
void WaylandSelectionWatcher::registryGlobalRemove(void*, wl_registry*, std::uint32_t) {}

// Like wl_display_roundtrip, but with a time limit, so a compositor that does not answer cannot
// hold up open() forever. Returns true only if the sync callback fired.
bool WaylandSelectionWatcher::roundtrip(std::chrono::milliseconds timeout) {
    bool done = false;
    static constexpr wl_callback_listener kDone{
        [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback* callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &kDone, &done);
    const auto deadline = Clock::now() + timeout;
    while (!done) {
        if (wl_display_dispatch_pending(display_) < 0) break;
        // The dispatch may just have delivered the callback; polling now would wait for data that
        // need not come.
        if (done) break;
        // Fails while events are still queued, so they are dispatched first. Once it succeeds, it
        // must be matched by a read or a cancel, which each path below does.
        if (wl_display_prepare_read(display_) != 0) continue;
        wl_display_flush(display_);
        pollfd entry{wl_display_get_fd(display_), POLLIN, 0};
        const int ready = poll(&entry, 1, PollTimeout(deadline));
        if (ready <= 0) {
            wl_display_cancel_read(display_);
            if (ready == 0 || errno != EINTR) break;
            continue;
        }
        if (wl_display_read_events(display_) < 0) break;
    }
    // The listener points to the local done, so the callback must not outlive this call: after a
    // timeout, a late event would write to a dead stack frame.
    wl_callback_destroy(callback);
    return done;
}

bool WaylandSelectionWatcher::open() {
    if (wakeFd_ < 0) return false;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // Without this name, wl_display_connect(nullptr) would try the default socket wayland-0.
    if (!name || !*name) return false;
    display_ = wl_display_connect(nullptr);
    if (!display_) return false;
    static constexpr wl_registry_listener kListener{&registryGlobal, &registryGlobalRemove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kListener, this);
    // The compositor handles requests in order, so the globals it has are announced before the
    // sync is answered and both names are settled here. What a failed open() has created is left
    // to the destructor.
    if (!roundtrip(clipboard::kStartWait) || seatName_ == 0 || managerName_ == 0) return false;
    seat_ = static_cast<wl_seat*>(wl_registry_bind(registry_, seatName_, &wl_seat_interface, 1));
    control_ = DataControl::bind(registry_, managerName_, managerInterface_);
    if (!seat_ || !control_) return false;
    control_->watch(seat_, *this);
    // EAGAIN means only that the socket is full; the loop in watch() sends the rest.
    return wl_display_flush(display_) >= 0 || errno == EAGAIN;
}

// Only queues the text and wakes the loop, which does the protocol work in takeCommands. The
// command goes in before the wake-up, so the woken loop finds it. An absent text empties the
// clipboard.
void WaylandSelectionWatcher::publish(const std::optional<std::string>& utf8Text) {
    {
        const std::lock_guard<std::mutex> lock(commandsMutex_);
        commands_.push_back(utf8Text);
    }
    const std::uint64_t one = 1;
    static_cast<void>(write(wakeFd_, &one, sizeof one));
}

void WaylandSelectionWatcher::setRequestTimeout(std::chrono::milliseconds timeout) {
    {
        const std::lock_guard<std::mutex> lock(commandsMutex_);
        // Taken up by takeCommands and used for reads started afterwards; an OfferRead already
        // running keeps the timeout it was given.
        newTimeout_ = timeout;
    }
    const std::uint64_t one = 1;
    static_cast<void>(write(wakeFd_, &one, sizeof one));
}

void WaylandSelectionWatcher::stop() {
    {
        const std::lock_guard<std::mutex> lock(commandsMutex_);
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    static_cast<void>(write(wakeFd_, &one, sizeof one));
}

// Blocks until stop() or the loss of the connection. The sink hears opened() once, before any
// report; if it is false, run returns at once.
void WaylandSelectionWatcher::run(Sink& sink, std::chrono::milliseconds requestTimeout) {
    timeout_ = requestTimeout;
    const bool ok = open();
    sink.opened(ok);
    if (ok) watch(sink);
}

void WaylandSelectionWatcher::watch(Sink& sink) {
    // A pasting program that goes away mid-transfer must not end us.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // Blocks the signal for this thread only; a write to a pipe without a reader then fails with
    // EPIPE.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    const int displayFd = wl_display_get_fd(display_);
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(commandsMutex_);
            if (stopping_) return;
        }
        // Dispatching here can start new reads and writes, so the poll list is built only after
        // this loop.
        while (!lost_ && wl_display_prepare_read(display_) != 0) {
            if (wl_display_dispatch_pending(display_) < 0) lost_ = true;
        }
        // The compositor went away, and XWayland with it: the toolkit's
        // connection to the X display ends the program.
        if (lost_) return;
        // Also sends the requests made in the previous round, such as receive and the new
        // selection; if they stayed buffered, poll could wait for answers to requests not yet
        // sent.
        const bool flushed = wl_display_flush(display_) >= 0;
        if (!flushed && errno != EAGAIN) lost_ = true;

        std::vector<pollfd> polled;
        // The display must stay at index 0 and the eventfd at index 1, since both are looked up by
        // position below. POLLOUT is asked for only while unsent requests remain; otherwise poll
        // would return at once each time.
        polled.push_back({displayFd, static_cast<short>(POLLIN | (flushed ? 0 : POLLOUT)), 0});
        polled.push_back({wakeFd_, POLLIN, 0});
        for (const OfferRead* read : reads()) polled.push_back({read->fd(), POLLIN, 0});
        for (const auto& write : writes_) polled.push_back({write->fd(), POLLOUT, 0});

        const int ready = poll(polled.data(), polled.size(), PollTimeout(nextDeadline()));
        if (ready < 0 && errno != EINTR) lost_ = true;
        if (ready > 0 && (polled[0].revents & (POLLIN | POLLERR | POLLHUP))) {
            if (wl_display_read_events(display_) < 0) lost_ = true;
        } else {
            // The read prepared above has to be ended even on a timeout, a signal or a wake-up by
            // another descriptor.
            wl_display_cancel_read(display_);
        }
        if (!lost_ && wl_display_dispatch_pending(display_) < 0) lost_ = true;

        const Clock::time_point now = Clock::now();
        if (ready > 0) pumpPipes(polled, now);
        if (polled[1].revents & POLLIN) {
            std::uint64_t count = 0;
            // One read resets the counter, however many wake-ups it holds: two publishes make it
            // 2, and takeCommands takes both. Draining must come before taking, or the wake-up of
            // a command queued in between would be lost.
            static_cast<void>(read(wakeFd_, &count, sizeof count));
        }
        takeCommands(sink);
        // The mirrored text did not show up in time, so we set it ourselves. A publish deferred
        // just above is not due yet, as now was taken before it.
        if (ownAt_ && *ownAt_ <= now) {
            ownAt_.reset();
            ownSelection(std::move(deferredContent_));
        }
        // Comes after pumpPipes, so that data which arrived this round extends the silence limit
        // before it is checked.
        for (OfferRead* read : reads()) read->expire(now);
        for (const auto& write : writes_) write->expire(now);
        std::erase_if(writes_, [](const std::unique_ptr<SourceWrite>& write) { return write->finished(); });
        // Before actOnReports, so that reports arising from a finished read go out in the same
        // round.
        contentsKnown();
        actOnReports(sink);
    }
}

// The pointers belong to reads_ and hold only until an entry is erased or the map is cleared.
// Finished reads are left out because their descriptor is already closed; a null one had no type
// to read or no pipe.
std::vector<OfferRead*> WaylandSelectionWatcher::reads() const {
    std::vector<OfferRead*> unfinished;
    for (const auto& [change, pair] : reads_) {
        for (OfferRead* read : {pair.text.get(), pair.secretHint.get()}) {
            if (read && !read->finished()) unfinished.push_back(read);
        }
    }
    return unfinished;
}

clipboard::Content WaylandSelectionWatcher::Reads::content() const {
    using Outcome = clipboard::Content::Outcome;
    clipboard::Content content;
    // No read at all, because the offer held no text type or the pipe could not be made, counts as
    // NoText.
    const OfferRead::Outcome outcome = text ? text->outcome() : OfferRead::Outcome::NoText;
    switch (outcome) {
    case OfferRead::Outcome::Text:
        content.outcome = Outcome::Text;
        content.text = text->text();
        content.cut = text->cut();
        content.bytesSeen = text->bytesSeen();
        // The hint counts only if it was itself read to its end and holds exactly the expected
        // value.
        content.secret = secretHint && secretHint->outcome() == OfferRead::Outcome::Text &&
                         secretHint->text() == clipboard::kSecretHintValue;
        break;
    case OfferRead::Outcome::TimedOut: content.outcome = Outcome::TimedOut; break;
    case OfferRead::Outcome::NoText:
    case OfferRead::Outcome::Reading: content.outcome = Outcome::NoText; break;
    }
    return content;
}

void WaylandSelectionWatcher::contentsKnown() {
    // In the order of the changes; the policy reports them in that order anyway.
    for (auto it = reads_.begin(); it != reads_.end();) {
        if (!it->second.finished()) {
            ++it;
            continue;
        }
        const clipboard::OwnershipPolicy::ChangeId change = it->first;
        // The content is copied out before the erase, which destroys the reads it comes from.
        clipboard::Content content = it->second.content();
        it = reads_.erase(it);
        policy_.contentKnown(change, std::move(content));
    }
}

void WaylandSelectionWatcher::actOnReports(Sink& sink) {
    for (const clipboard::PolicyReport& report : policy_.takeReports()) {
        if (report.kind == clipboard::PolicyReport::Kind::TakeOver) {
            // A TakeOver report must carry a text, as it is dereferenced unchecked. The text is
            // copied because the same report still goes on to the sink.
            ownSelection(std::make_shared<const std::string>(*report.text));
        }
        sink.reported(report);
    }
}

void WaylandSelectionWatcher::pumpPipes(const std::vector<pollfd>& polled, Clock::time_point now) {
    for (OfferRead* read : reads()) {
        if (ReventsOf(polled, read->fd()) != 0) read->readAvailable(now);
    }
    for (const auto& write : writes_) {
        if (!write->finished() && ReventsOf(polled, write->fd()) != 0) write->writeAvailable(now);
    }
}

// With nothing pending there is no deadline, and PollTimeout turns that into an unlimited wait
// that a descriptor must end.
std::optional<WaylandSelectionWatcher::Clock::time_point> WaylandSelectionWatcher::nextDeadline() const {
    std::optional<Clock::time_point> earliest;
    const auto consider = [&earliest](Clock::time_point t) {
        if (!earliest || t < *earliest) earliest = t;
    };
    for (const OfferRead* read : reads()) consider(read->deadline());
    for (const auto& write : writes_) consider(write->deadline());
    if (ownAt_) consider(*ownAt_);
    return earliest;
}

void WaylandSelectionWatcher::takeCommands(Sink& sink) {
    std::deque<std::optional<std::string>> commands;
    std::optional<std::chrono::milliseconds> timeoutChange;
    {
        // The lock is held only for the swap, so a caller of publish does not wait for the
        // protocol work or the sink below.
        const std::lock_guard<std::mutex> lock(commandsMutex_);
        commands.swap(commands_);
        timeoutChange = std::exchange(newTimeout_, std::nullopt);
    }
    if (timeoutChange) timeout_ = *timeoutChange;
    for (std::optional<std::string>& text : commands) {
        // Changes not yet reported happened before this one, which replaces them.
        reads_.clear();
        policy_.published();
        // Null stands for an emptied clipboard, all the way to sourceSend.
        auto content = text ? std::make_shared<const std::string>(std::move(*text)) : nullptr;
        if (mirroredFromX11_ && mirroredFromX11_()) {
            deferredContent_ = std::move(content);
            // When the X11 side mirrors the text to Wayland, we hold back and set it only if no
            // selection arrives within this wait.
            ownAt_ = Clock::now() + clipboard::kMirrorPublishWait;
            // A newer publish restarts the wait: only its own sync may end the time in which
            // selections are taken for older ones.
            if (publishSync_) wl_callback_destroy(publishSync_);
            static constexpr wl_callback_listener kSynced{&publishSynced};
            publishSync_ = wl_display_sync(display_);
            wl_callback_add_listener(publishSync_, &kSynced, this);
        } else {
            ownAt_.reset();
            ownSelection(std::move(content));
        }
        sink.publishApplied();
    }
}

// Owning an emptied clipboard too (a source offering no text) tells other
// watchers of the change, as on X11, and keeps anyone from restoring an older text.
void WaylandSelectionWatcher::ownSelection(std::shared_ptr<const std::string> content) {
    if (!control_) return;
    DataControlSource* source = control_->createSource();
    if (content) {
        // The types must be offered before setSelection; the protocol treats a later offer as an
        // error.
        for (const std::string& type : waylandmime::textTypesWeOffer()) control_->offer(source, type.c_str());
    }
    lastSerial_ += 1;
    control_->offer(source, waylandmime::ownerMarker(instance_, lastSerial_).c_str());
    control_->setSelection(source);
    // An earlier source keeps its own entry until it is cancelled, so a paste from it still gets
    // the text it was made for.
    sources_[source] = std::move(content);
    // Only the newest selection is awaited: after serials 4 and 5 in quick succession, seeing 4
    // does not end the wait, but 5 does.
    awaitedSerial_ = lastSerial_;
    // Should the compositor ignore our selection, we stop waiting for it here.
    static constexpr wl_callback_listener kSynced{&syncDone};
    wl_callback* callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &kSynced, this);
    syncs_[callback] = lastSerial_;
}

void WaylandSelectionWatcher::publishSynced(void* data, wl_callback* callback, std::uint32_t) {
    auto& self = *static_cast<WaylandSelectionWatcher*>(data);
    // From here on, a selection is newer than the publish, so selection() lets it cancel the
    // deferred one.
    if (self.publishSync_ == callback) self.publishSync_ = nullptr;
    wl_callback_destroy(callback);
}

void WaylandSelectionWatcher::syncDone(void* data, wl_callback* callback, std::uint32_t) {
    auto& self = *static_cast<WaylandSelectionWatcher*>(data);
    const auto it = self.syncs_.find(callback);
    if (it != self.syncs_.end()) {
        // The sync was requested after the selection, so its answer means the compositor has dealt
        // with that one. The answer for serial 4 leaves a wait for 5 in place.
        if (self.awaitedSerial_ == it->second) self.awaitedSerial_.reset();
        self.syncs_.erase(it);
    }
    wl_callback_destroy(callback);
}

void WaylandSelectionWatcher::offerIntroduced(DataControlOffer* offer) {
    // Creates an empty entry, so that an offer without types is tracked and freed as well.
    offers_[offer];
}

void WaylandSelectionWatcher::offerMimeType(DataControlOffer* offer, const char* mimeType) {
    offers_[offer].emplace_back(mimeType);
}

// Decides whether the shown selection is news. Selections that a publish of ours overtakes are
// dropped; others go to the policy as ours, as emptied or as a foreign change whose text is then
// read. Each path destroys a non-null offer exactly once.
void WaylandSelectionWatcher::selection(DataControlOffer* offer) {
    std::vector<std::string> types;
    if (offer) {
        const auto it = offers_.find(offer);
        if (it != offers_.end()) {
            types = std::move(it->second);
            // Out of the map from here on, so the destructor does not destroy the offer a second
            // time.
            offers_.erase(it);
        }
    }
    // The first selection shown passes both early returns below, so the policy learns the starting
    // state even if a publish came first.
    const bool initial = !initialSeen_;
    initialSeen_ = true;
    if (publishSync_ && !initial) {
        // Shown before our publish, which replaces it.
        if (offer) control_->destroyOffer(offer);
        return;
    }
    if (ownAt_) {
        // The compositor brought our text from XWayland's clipboard, or a
        // later copy replaced it: nothing left to set.
        ownAt_.reset();
        deferredContent_.reset();
    }
    const std::optional<std::uint64_t> ours = waylandmime::ownerSerial(instance_, types);
    // With serial 5 awaited, our own 4 is still an old one and gets dropped below; 5 ends the wait
    // and is handled as ours.
    if (awaitedSerial_ && ours && *ours >= *awaitedSerial_) awaitedSerial_.reset();
    if (awaitedSerial_ && !initial) {
        // Replaced by the selection we set, which the compositor shows us next.
        if (offer) control_->destroyOffer(offer);
        return;
    }

    const Clock::time_point now = Clock::now();
    // Before the new reads are added, so that only those of earlier changes get the shorter limit.
    for (OfferRead* read : reads()) read->replaced(now);
    if (ours) {
        policy_.ourOwner();
    } else if (!offer) {
        // Wayland shows both alike: the program that owned the clipboard went
        // away, or someone cleared it.
        policy_.ownerLeft();
    } else {
        const clipboard::OwnershipPolicy::ChangeId change = policy_.foreignOwner();
        Reads pair;
        // Asked for at once: a source replaced by the next change may answer no more.
        if (const std::optional<std::string> type = waylandmime::chosenTextType(types)) {
            pair.text = startRead(offer, *type, waylandmime::encodingOf(*type));
            // After the text, for a source that serves one paste only.
            if (waylandmime::marksSecret(types)) {
                pair.secretHint = startRead(offer, std::string(clipboard::kSecretHintTarget), cliptext::Encoding::Utf8);
            }
        }
        // Stored even when there is nothing to read, so that contentsKnown still answers this
        // change, with NoText.
        reads_.emplace(change, std::move(pair));
    }
    // The data comes through the pipe; the offer itself is not needed again.
    if (offer) control_->destroyOffer(offer);
}

// Has the source write into a new pipe and returns its read end, owned by the OfferRead; null if
// no pipe could be made. Our write end must be closed, or the read would not see the end of the
// data after the source closes its own.
std::unique_ptr<OfferRead> WaylandSelectionWatcher::startRead(DataControlOffer* offer, const std::string& mimeType,
                                                              cliptext::Encoding encoding) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
    control_->receive(offer, mimeType.c_str(), ends[1]);
    // The request holds its own copy of the write end until it is sent.
    close(ends[1]);
    return std::make_unique<OfferRead>(ends[0], encoding, timeout_, Clock::now());
}

void WaylandSelectionWatcher::primarySelection(DataControlOffer* offer) {
    // Null means an empty primary selection, with nothing to free.
    if (!offer) return;
    offers_.erase(offer);
    control_->destroyOffer(offer);
}

// The seat went away: nothing more to watch, though we stay connected.
void WaylandSelectionWatcher::finished() {
    control_->destroyDevice();
}

void WaylandSelectionWatcher::sourceSend(DataControlSource* source, const char* mimeType, int fd) {
    const auto it = sources_.find(source);
    std::optional<std::string> served;
    if (it != sources_.end() && it->second) served = waylandmime::servedAs(mimeType, *it->second);
    if (!served) {
        // A cleared clipboard, an unknown source or a type we do not serve: closing without a byte
        // gives the pasting program an end of file instead of a wait.
        close(fd);
        return;
    }
    auto write =
        std::make_unique<SourceWrite>(fd, std::make_shared<const std::string>(std::move(*served)), Clock::now());
    // Tried at once, so a write that finishes here needs no round of poll; otherwise watch()
    // continues it.
    write->writeAvailable(Clock::now());
    if (!write->finished()) writes_.push_back(std::move(write));
}

void WaylandSelectionWatcher::sourceCancelled(DataControlSource* source) {
    // Forgotten before it is destroyed, so the destructor does not destroy it again.
    sources_.erase(source);
    control_->destroySource(source);
}
