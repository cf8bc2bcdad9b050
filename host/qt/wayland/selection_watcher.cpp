/*
 * Watches the Wayland clipboard and serves our own selections, all on the thread that calls run().
 * Compositor events arrive as callbacks during dispatch: a new selection becomes a Change in a
 * queue, its text is read through pipes, and deliver() reports the finished changes in their
 * order. publish() and stop() may come from another thread; they leave a command or a flag under a
 * mutex and wake the loop through an eventfd. Serial numbers in our own offers tell our selections
 * from foreign ones. open() must succeed before run() starts, and run() must have returned before
 * destruction.
 */
#include "host/qt/wayland/selection_watcher.h"

#include "host/qt/wayland/mime_types.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>
#include <utility>

namespace {

// Tells this process's selections from those of another instance.
std::string NewInstanceName() {
    // The process number alone would not do, since numbers are reused and can repeat between
    // containers; 64 random bits are added. The longest result has 28 characters, which fits the
    // buffer.
    std::random_device random;
    const std::uint64_t value = (std::uint64_t{random()} << 32) ^ random();
    char text[40];
    std::snprintf(text, sizeof text, "%d-%016llx", static_cast<int>(getpid()), static_cast<unsigned long long>(value));
    return text;
}

// No deadline waits without limit, and one already past gives 0. Rounding up matters: with 0.4 ms
// left, 0 would make the loop spin until the time came, while 1 sleeps past it. The cap of a
// minute merely wakes the loop early to compute the wait again.
int PollTimeout(std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (!deadline) return -1;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(wait.count(), 0, 60000));
}

// A pipe opened after the poll is not in the list and gets 0, so it waits for the next round.
short ReventsOf(const std::vector<pollfd>& polled, int fd) {
    for (const pollfd& entry : polled) {
        if (entry.fd == fd) return entry.revents;
    }
    return 0;
}

}  // namespace

WaylandSelectionWatcher::WaylandSelectionWatcher(Reported reported)
    : reported_(std::move(reported)), instance_(NewInstanceName()) {}

// Everything made on the connection goes before the connection itself, and the flush sends out the
// destroy requests before the disconnect. This also cleans up after an open() that failed halfway,
// hence the checks for null.
WaylandSelectionWatcher::~WaylandSelectionWatcher() {
    pending_.clear();
    writes_.clear();
    if (control_) {
        for (const auto& [offer, types] : offers_) control_->destroyOffer(offer);
        for (const auto& [source, content] : sources_) control_->destroySource(source);
    }
    for (const auto& [callback, serial] : syncs_) wl_callback_destroy(callback);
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
    // Names are only noted here and bound in open() once all globals have been announced, so the
    // choice of protocol does not depend on their order. Zero means none seen yet, and the first
    // seat is the one kept.
    auto& self = *static_cast<WaylandSelectionWatcher*>(data);
    const std::string_view announced(interface);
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

// Nothing to do, but the listener needs a function for this event, as the library calls it when a
// global goes away.
void WaylandSelectionWatcher::registryGlobalRemove(void*, wl_registry*, std::uint32_t) {}

// Waits until the compositor has handled everything sent so far, as wl_display_roundtrip does, but
// gives up at a deadline so that a hung compositor cannot hold the caller.
bool WaylandSelectionWatcher::roundtrip(std::chrono::milliseconds timeout) {
    bool done = false;
    static constexpr wl_callback_listener kDone{
        [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback* callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &kDone, &done);
    const auto deadline = Clock::now() + timeout;
    while (!done) {
        if (wl_display_dispatch_pending(display_) < 0) break;
        if (done) break;
        // Fails while events are queued but not yet dispatched; going round again dispatches them
        // first.
        if (wl_display_prepare_read(display_) != 0) continue;
        wl_display_flush(display_);
        pollfd entry{wl_display_get_fd(display_), POLLIN, 0};
        const int ready = poll(&entry, 1, PollTimeout(deadline));
        if (ready <= 0) {
            // A prepared read has to be either carried out or cancelled, or later reads on this
            // connection would wait for it.
            wl_display_cancel_read(display_);
            if (ready == 0 || errno != EINTR) break;
            continue;
        }
        if (wl_display_read_events(display_) < 0) break;
    }
    // Destroyed even when it has not fired, because its data points to a local variable that is
    // about to vanish.
    wl_callback_destroy(callback);
    return done;
}

// On failure whatever was already created stays in the members for the destructor to release.
bool WaylandSelectionWatcher::open(std::chrono::milliseconds requestTimeout,
                                   std::chrono::milliseconds connectTimeout) {
    timeout_ = requestTimeout;
    display_ = wl_display_connect(nullptr);
    if (!display_) return false;
    static constexpr wl_registry_listener kListener{&registryGlobal, &registryGlobalRemove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kListener, this);
    // One round trip is enough to have all existing globals announced.
    if (!roundtrip(connectTimeout) || seatName_ == 0 || managerName_ == 0) return false;
    seat_ = static_cast<wl_seat*>(wl_registry_bind(registry_, seatName_, &wl_seat_interface, 1));
    control_ = DataControl::bind(registry_, managerName_, managerInterface_);
    if (!seat_ || !control_) return false;
    control_->watch(seat_, *this);
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return false;
    // A full socket buffer is no failure: the requests stay queued and run() flushes them again.
    return wl_display_flush(display_) >= 0 || errno == EAGAIN;
}

// Touches only the queue and the eventfd; the Wayland objects are left to the thread in run().
void WaylandSelectionWatcher::publish(std::optional<std::string> utf8Text, std::uint64_t generation) {
    {
        const std::lock_guard<std::mutex> lock(commandsMutex_);
        commands_.push_back({std::move(utf8Text), generation});
    }
    // Several wakes may merge into one, which loses nothing because takeCommands() empties the
    // whole queue.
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

void WaylandSelectionWatcher::run() {
    // A pasting program that goes away mid-transfer must not end us.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // Blocked for this thread alone; a write to a closed pipe then returns an error instead of
    // raising the signal.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    const int displayFd = wl_display_get_fd(display_);
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(commandsMutex_);
            if (stopping_) return;
        }
        // A read can be prepared only when no event is waiting, so waiting ones are dispatched
        // first. Their callbacks may set failed_ too, which ends the loop.
        while (!failed_ && wl_display_prepare_read(display_) != 0) {
            if (wl_display_dispatch_pending(display_) < 0) failed_ = true;
        }
        if (failed_) {
            // The compositor went away or ended our device: nothing more to watch.
            pollfd wake{wakeFd_, POLLIN, 0};
            // The thread stays until stop() is called, sleeping on the eventfd alone. Published
            // texts are discarded, as there is no one left to give them to.
            poll(&wake, 1, -1);
            std::uint64_t count = 0;
            static_cast<void>(read(wakeFd_, &count, sizeof count));
            const std::lock_guard<std::mutex> lock(commandsMutex_);
            commands_.clear();
            continue;
        }
        // When the socket takes no more, the poll below also waits for it to become writable, and
        // the next round flushes the rest.
        const bool flushed = wl_display_flush(display_) >= 0;
        if (!flushed && errno != EAGAIN) failed_ = true;

        std::vector<pollfd> polled;
        // The display must stay first and the eventfd second, since both are looked up by index
        // below.
        polled.push_back({displayFd, static_cast<short>(POLLIN | (flushed ? 0 : POLLOUT)), 0});
        polled.push_back({wakeFd_, POLLIN, 0});
        for (const OfferRead* read : reads()) polled.push_back({read->fd(), POLLIN, 0});
        for (const auto& write : writes_) polled.push_back({write->fd(), POLLOUT, 0});

        const int ready = poll(polled.data(), polled.size(), PollTimeout(nextDeadline()));
        if (ready < 0 && errno != EINTR) failed_ = true;
        if (ready > 0 && (polled[0].revents & (POLLIN | POLLERR | POLLHUP))) {
            if (wl_display_read_events(display_) < 0) failed_ = true;
        } else {
            // Balances the prepared read from above when nothing came, or when the poll failed.
            wl_display_cancel_read(display_);
        }
        // Runs the callbacks, which may add changes, start reads and begin serving pastes.
        if (!failed_ && wl_display_dispatch_pending(display_) < 0) failed_ = true;

        const Clock::time_point now = Clock::now();
        // Before expire(), so that data which arrived just at the deadline is read and not thrown
        // away.
        if (ready > 0) pumpPipes(polled, now);
        if (polled[1].revents & POLLIN) {
            std::uint64_t count = 0;
            static_cast<void>(read(wakeFd_, &count, sizeof count));
        }
        // Before deliver(), so that a change replaced by a publish waiting here is dropped and not
        // reported.
        takeCommands();
        for (OfferRead* read : reads()) read->expire(now);
        for (const auto& write : writes_) write->expire(now);
        std::erase_if(writes_, [](const std::unique_ptr<SourceWrite>& write) { return write->finished(); });
        deliver();
    }
}

// The pointers belong to the queued changes and hold only until the queue changes, so callers use
// them at once.
std::vector<OfferRead*> WaylandSelectionWatcher::reads() const {
    std::vector<OfferRead*> unfinished;
    for (const Change& change : pending_) {
        for (OfferRead* read : {change.text.get(), change.secretHint.get()}) {
            if (read && !read->finished()) unfinished.push_back(read);
        }
    }
    return unfinished;
}

// Counts only when the hint was read to its end and says exactly "secret"; a hint that timed out
// or holds anything else does not.
bool WaylandSelectionWatcher::Change::secret() const {
    return secretHint && secretHint->outcome() == OfferRead::Outcome::Text && secretHint->text() == "secret";
}

void WaylandSelectionWatcher::pumpPipes(const std::vector<pollfd>& polled, Clock::time_point now) {
    for (OfferRead* read : reads()) {
        // Any event counts, errors and hang-ups included: the read or write that follows finds out
        // that the other end has closed.
        if (ReventsOf(polled, read->fd()) != 0) read->readAvailable(now);
    }
    for (const auto& write : writes_) {
        if (!write->finished() && ReventsOf(polled, write->fd()) != 0) write->writeAvailable(now);
    }
}

// Covers reads and writes alike; with neither under way it is empty and the poll sleeps until
// something happens.
std::optional<WaylandSelectionWatcher::Clock::time_point> WaylandSelectionWatcher::nextDeadline() const {
    std::optional<Clock::time_point> earliest;
    const auto consider = [&earliest](Clock::time_point t) {
        if (!earliest || t < *earliest) earliest = t;
    };
    for (const OfferRead* read : reads()) consider(read->deadline());
    for (const auto& write : writes_) consider(write->deadline());
    return earliest;
}

void WaylandSelectionWatcher::takeCommands() {
    std::deque<Command> commands;
    {
        const std::lock_guard<std::mutex> lock(commandsMutex_);
        // Swapped out so that the lock is held only briefly and publish() never waits for the
        // Wayland work below.
        commands.swap(commands_);
    }
    for (Command& command : commands) {
        // Reports made from here on carry this number. The receiving side refuses lower ones, so
        // after a publish numbered 5 a report marked 4 no longer counts.
        generation_ = command.generation;
        // Changes not yet reported happened before this one, which replaces them.
        pending_.clear();
        ownSelection(command.text ? std::make_shared<const std::string>(std::move(*command.text)) : nullptr);
    }
}

// Owning an emptied clipboard too (a source offering no text) tells other
// watchers of the change, as on X11, and keeps anyone from restoring an older text.
void WaylandSelectionWatcher::ownSelection(std::shared_ptr<const std::string> content) {
    if (!control_) return;
    DataControlSource* source = control_->createSource();
    if (content) {
        for (const std::string& type : waylandmime::textTypesWeOffer()) control_->offer(source, type.c_str());
    }
    // A fresh serial goes into the marker type, by which selection() later recognises this
    // selection as ours.
    lastSerial_ += 1;
    control_->offer(source, waylandmime::ownerMarker(instance_, lastSerial_).c_str());
    control_->setSelection(source);
    // Kept for as long as the source lives, since other programs may ask for the text at any time;
    // a null entry stands for an emptied clipboard.
    sources_[source] = std::move(content);
    awaitedSerial_ = lastSerial_;
    // Should the compositor ignore our selection, we stop waiting for it here.
    static constexpr wl_callback_listener kSynced{&syncDone};
    wl_callback* callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &kSynced, this);
    // Remembers which selection this callback closes, as several can be under way.
    syncs_[callback] = lastSerial_;
}

void WaylandSelectionWatcher::syncDone(void* data, wl_callback* callback, std::uint32_t) {
    auto& self = *static_cast<WaylandSelectionWatcher*>(data);
    const auto it = self.syncs_.find(callback);
    if (it != self.syncs_.end()) {
        // Only the latest selection is waited for: with 4 and 5 sent, the callback for 4 leaves
        // the wait for 5 in place.
        if (self.awaitedSerial_ == it->second) self.awaitedSerial_.reset();
        self.syncs_.erase(it);
    }
    wl_callback_destroy(callback);
}

// Makes an empty entry for the offer; its types follow one by one, and selection() then takes the
// list out.
void WaylandSelectionWatcher::offerIntroduced(DataControlOffer* offer) { offers_[offer]; }

void WaylandSelectionWatcher::offerMimeType(DataControlOffer* offer, const char* mimeType) {
    offers_[offer].emplace_back(mimeType);
}

// Turns one clipboard change into an entry of the queue. It identifies the owner from the offered
// types, skips changes that our own newer selection has already replaced, and starts reading a
// foreign text. The report comes later, from deliver().
void WaylandSelectionWatcher::selection(DataControlOffer* offer) {
    std::vector<std::string> types;
    if (offer) {
        const auto it = offers_.find(offer);
        if (it != offers_.end()) {
            types = std::move(it->second);
            offers_.erase(it);
        }
    }
    const bool initial = !initialSeen_;
    initialSeen_ = true;
    const std::optional<std::uint64_t> ours = waylandmime::ownerSerial(instance_, types);
    // A serial at or above the awaited one shows that the compositor has reached our latest
    // selection, so changes after it count again.
    if (awaitedSerial_ && ours && *ours >= *awaitedSerial_) awaitedSerial_.reset();
    // The first selection is let through even while waiting, because the window thread's start()
    // waits for an initial report.
    if (awaitedSerial_ && !initial) {
        // Replaced by the selection we set, which the compositor shows us next.
        if (offer) control_->destroyOffer(offer);
        return;
    }

    const Clock::time_point now = Clock::now();
    // Changes are reported in order, so a silent older source would hold up this one. Its
    // remaining reads get a shorter deadline.
    for (OfferRead* read : reads()) read->replaced(now);
    Change change;
    change.initial = initial;
    if (ours) {
        change.kind = ChangeKind::Ours;
    } else if (!offer) {
        change.kind = ChangeKind::Empty;
    } else {
        change.kind = ChangeKind::Foreign;
        // Asked for at once: a source replaced by the next change may answer no more.
        if (const std::optional<std::string> type = waylandmime::chosenTextType(types)) {
            change.text = startRead(offer, *type, waylandmime::encodingOf(*type));
            // After the text, for a source that serves one paste only.
            if (waylandmime::marksSecret(types)) {
                change.secretHint =
                    startRead(offer, std::string(waylandmime::kSecretHintType), x11text::Encoding::Utf8);
            }
        }
    }
    // The data comes through the pipe; the offer itself is not needed again.
    if (offer) control_->destroyOffer(offer);
    pending_.push_back(std::move(change));
}

// Asks the source to write one type into a new pipe and returns the reader of the other end. A
// null result, when no pipe can be made, ends up as no text.
std::unique_ptr<OfferRead> WaylandSelectionWatcher::startRead(DataControlOffer* offer, const std::string& mimeType,
                                                              x11text::Encoding encoding) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
    // Our own copy of the write end is closed right after this; while it stayed open, the reader
    // would never see the end of the data.
    control_->receive(offer, mimeType.c_str(), ends[1]);
    // The request holds its own copy of the write end until it is sent.
    close(ends[1]);
    return std::make_unique<OfferRead>(ends[0], encoding, timeout_, Clock::now());
}

// The selection pasted with the middle button is not followed, but its offers still have to be
// destroyed, or they would pile up.
void WaylandSelectionWatcher::primarySelection(DataControlOffer* offer) {
    if (!offer) return;
    offers_.erase(offer);
    control_->destroyOffer(offer);
}

void WaylandSelectionWatcher::finished() {
    control_->destroyDevice();
    // Makes run() stop watching and wait for stop().
    failed_ = true;
}

// Another program is pasting our text. Closing the descriptor without writing gives it an empty
// result, which is the answer for an unknown source, an emptied clipboard or a type we did not
// offer.
void WaylandSelectionWatcher::sourceSend(DataControlSource* source, const char* mimeType, int fd) {
    const auto it = sources_.find(source);
    std::optional<std::string> served;
    if (it != sources_.end() && it->second) served = waylandmime::servedAs(mimeType, *it->second);
    if (!served) {
        close(fd);
        return;
    }
    // The write holds its own copy of the text, so a paste can finish after the source has been
    // cancelled.
    auto write = std::make_unique<SourceWrite>(fd, std::make_shared<const std::string>(std::move(*served)), Clock::now());
    // A short text usually fits into the pipe at once and never needs the poll.
    write->writeAvailable(Clock::now());
    if (!write->finished()) writes_.push_back(std::move(write));
}

void WaylandSelectionWatcher::sourceCancelled(DataControlSource* source) {
    sources_.erase(source);
    control_->destroySource(source);
}

// Stops at the first change still being read: if A is reading and B is complete, B waits until A
// finishes or times out. That keeps the reports in the order of the changes.
void WaylandSelectionWatcher::deliver() {
    while (!pending_.empty() && pending_.front().known()) {
        const Change change = std::move(pending_.front());
        pending_.pop_front();
        // The second argument says whether a newer change is already queued behind this one.
        apply(change, !pending_.empty());
    }
}

void WaylandSelectionWatcher::apply(const Change& change, bool superseded) {
    // What this change tells the program: a text, no text, or nothing at all.
    std::optional<std::optional<std::string>> told;
    switch (change.kind) {
    case ChangeKind::Foreign: {
        lastOwner_ = Owner::Foreign;
        // What is remembered about the previous foreign owner must not outlive it, or an older
        // text could be restored later.
        lastForeignText_.reset();
        lastForeignUnknown_ = false;
        const OfferRead::Outcome outcome = change.text ? change.text->outcome() : OfferRead::Outcome::NoText;
        switch (outcome) {
        case OfferRead::Outcome::Text:
            if (change.text->cut()) {
                std::fprintf(stderr, "parvane: the clipboard's text has %zu bytes; only its first %zu are kept\n",
                             change.text->bytesSeen(), change.text->text().size());
                // Not the whole text: it cannot stand for the owner once it is gone.
                lastForeignUnknown_ = true;
            } else if (change.secret()) {
                // A password goes with its owner: the clipboard is empty then.
                lastForeignUnknown_ = true;
            } else {
                // Kept so that the text can be put back on the clipboard should its owner go away.
                lastForeignText_ = change.text->text();
            }
            told = change.text->text();
            break;
        case OfferRead::Outcome::NoText:
        case OfferRead::Outcome::Reading:
            // A foreign selection without readable text, such as an image, still replaces the old
            // text, so the program is told there is none.
            told = std::optional<std::string>();
            break;
        case OfferRead::Outcome::TimedOut:
            // A silent source already replaced by another tells us nothing.
            lastForeignUnknown_ = superseded;
            // When newer changes wait, nothing is told and the program keeps an older text for
            // now; the flag set above remembers that, so an owner that then vanishes empties it.
            if (!superseded) told = std::optional<std::string>();
            break;
        }
        break;
    }
    case ChangeKind::Ours:
        // Nothing is told: the program set this text itself.
        lastOwner_ = Owner::Ours;
        break;
    case ChangeKind::Empty:
        // Wayland shows both alike: the program that owned the clipboard went
        // away, or someone cleared it. Another program's text stays on the
        // clipboard, as on X11 when its owner exits; what we set was cleared.
        if (lastOwner_ == Owner::Ours) {
            told = std::optional<std::string>();
        } else if (lastOwner_ == Owner::Foreign && !superseded) {
            if (lastForeignText_) {
                // Put back as our own selection. The program already has this text, so there is
                // nothing to report.
                ownSelection(std::make_shared<const std::string>(*lastForeignText_));
            } else if (lastForeignUnknown_) {
                // The program was given a text that is not restored here, or was left with an
                // older one, so it now learns that the clipboard is empty.
                told = std::optional<std::string>();
            }
        }
        // A second empty change in a row therefore does nothing. When a text was put back, the
        // owner becomes ours once that selection comes round with its marker.
        lastOwner_ = Owner::None;
        break;
    }
    if (change.initial) {
        // The first change is reported even with nothing to tell, as no text, because start() on
        // the window thread waits for it.
        if (reported_) reported_({told.value_or(std::nullopt), true, generation_});
    } else if (told && reported_) {
        reported_({*told, false, generation_});
    }
}
