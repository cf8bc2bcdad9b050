// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/x11/selection_reader.h"

#include "host/qt/clipboard/core/limits.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

using clipboard::kWholeTextBytes;

X11SelectionReader::X11SelectionReader(X11Connection& connection, Finished finished)
    : connection_(connection), finished_(std::move(finished)), timeout_(clipboard::kRequestTimeout) {
    // The table's order of asking; most owners answer the first.
    std::map<int, xcb_atom_t> asked;
    const auto targets = clipboard::textTargets();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].x11Order >= 0) asked[targets[i].x11Order] = connection_.atoms().textTargets[i];
    }
    for (const auto& [order, atom] : asked) targets_.push_back(atom);
}

X11SelectionReader::~X11SelectionReader() {
    for (const Fetch& fetch : fetches_) {
        if (fetch.owner != XCB_WINDOW_NONE) connection_.unwatch(fetch.owner, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        connection_.destroyWindow(fetch.window);
    }
    for (const xcb_window_t window : idleWindows_) connection_.destroyWindow(window);
    connection_.flush();
}

std::uint64_t X11SelectionReader::begin(xcb_window_t owner, xcb_timestamp_t time) {
    Fetch fetch;
    fetch.id = nextId_++;
    // An owner that exits without answering (xclip does once replaced) ends
    // the fetch at once instead of after the timeout.
    fetch.owner = owner;
    if (owner != XCB_WINDOW_NONE) connection_.watch(owner, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    if (idleWindows_.empty()) {
        fetch.window = connection_.createWindow();
    } else {
        fetch.window = idleWindows_.back();
        idleWindows_.pop_back();
    }
    fetch.time = time;
    fetch.ownerChangesAtBegin = ownerChanges_;
    const bool ownerBusy =
        std::any_of(fetches_.begin(), fetches_.end(), [owner](const Fetch& other) { return other.owner == owner; });
    if (ownerBusy && owner != XCB_WINDOW_NONE) {
        fetch.waiting = true;
        fetch.ownerReplaced = true;
        fetch.deadline = Clock::time_point::max();
    } else {
        request(fetch);
    }
    fetches_.push_back(std::move(fetch));
    return fetches_.back().id;
}

void X11SelectionReader::startNextOf(xcb_window_t owner) {
    const auto it = std::find_if(fetches_.begin(), fetches_.end(),
                                 [owner](const Fetch& fetch) { return fetch.waiting && fetch.owner == owner; });
    if (it == fetches_.end()) return;
    it->waiting = false;
    if (ownerChanges_ != it->ownerChangesAtBegin) {
        // A later owner has the selection now: this one can no longer be asked.
        finish(static_cast<std::size_t>(it - fetches_.begin()), unknownContent(*it), true);
        return;
    }
    it->ownerReplaced = false;
    request(*it);
}

void X11SelectionReader::request(Fetch& fetch) {
    const X11Atoms& atoms = connection_.atoms();
    const xcb_void_cookie_t cookie = xcb_convert_selection(connection_.get(), fetch.window, atoms.clipboard,
                                                           targetOf(fetch), atoms.transfer, fetch.time);
    fetch.requestSequence = cookie.sequence;
    heardFrom(fetch);
}

xcb_atom_t X11SelectionReader::targetOf(const Fetch& fetch) const {
    switch (fetch.step) {
    case Fetch::Step::Text: break;
    case Fetch::Step::Targets: return connection_.atoms().targets;
    case Fetch::Step::Hint: return connection_.atoms().passwordManagerHint;
    }
    return targets_[fetch.targetIndex];
}

void X11SelectionReader::heardFrom(Fetch& fetch) {
    fetch.deadline =
        Clock::now() + (fetch.ownerReplaced ? std::min(timeout_, clipboard::kReplacedOwnerWait) : timeout_);
}

void X11SelectionReader::ownerChanged(std::uint32_t eventSequence) {
    // A replaced owner may still answer, but later changes wait behind it:
    // it gets a short while only.
    ++ownerChanges_;
    const Clock::time_point shortWait = Clock::now() + std::min(timeout_, clipboard::kReplacedOwnerWait);
    for (Fetch& fetch : fetches_) {
        if (fetch.waiting) continue;
        fetch.ownerReplaced = true;
        fetch.deadline = std::min(fetch.deadline, shortWait);
        if (!fetch.receivingIncr && sequenceBefore(eventSequence, fetch.requestSequence)) {
            fetch.reachedLaterOwner = true;
        }
    }
}

void X11SelectionReader::ownerTakesAgain(xcb_window_t owner) {
    for (Fetch& fetch : fetches_) {
        if (fetch.owner == owner && !fetch.waiting && !fetch.receivingIncr) fetch.reachedLaterOwner = true;
    }
}

bool X11SelectionReader::handle(const xcb_selection_notify_event_t& event) {
    const std::optional<std::size_t> index = findByWindow(event.requestor);
    if (!index) return false;
    Fetch& fetch = fetches_[*index];
    if (fetch.receivingIncr || event.target != targetOf(fetch)) return true;

    std::optional<X11Property> property;
    if (event.property != XCB_ATOM_NONE) {
        property = connection_.takeProperty(fetch.window, event.property, kWholeTextBytes + 1);
    }
    if (fetch.step != Fetch::Step::Text) {
        markAnswered(*index, property);
        return true;
    }
    if (property) {
        received(*index, *property);
        return true;
    }
    // Refused. Once replaced, an owner may refuse because it lost the
    // selection; another target may do only while it still owns it.
    if (fetch.reachedLaterOwner || fetch.ownerReplaced) {
        finish(*index, unknownContent(fetch), true);
    } else if (fetch.targetIndex + 1 < targets_.size()) {
        ++fetch.targetIndex;
        request(fetch);
    } else {
        finish(*index, {Outcome::NoText, {}}, true);
    }
    return true;
}

void X11SelectionReader::received(std::size_t index, const X11Property& property) {
    Fetch& fetch = fetches_[index];
    if (property.type == connection_.atoms().incr) {
        // Deleting the property (takeProperty did) asks the owner for the first chunk.
        fetch.receivingIncr = true;
        heardFrom(fetch);
        return;
    }
    textReceived(index, resultOf(fetch, property.type, property.format, property.bytes, property.totalBytes));
}

// Whether the owner marks its text as a secret is asked after the text, so
// that an owner serving a single request (xclip -loops 1) has given its text
// before it goes; and the hint only of an owner that lists it among its
// targets, as xclip would answer it with the whole text again.
void X11SelectionReader::textReceived(std::size_t index, Result result) {
    Fetch& fetch = fetches_[index];
    if (result.outcome != Outcome::Text || fetch.ownerReplaced) {
        finish(index, std::move(result), true);
        return;
    }
    fetch.receivingIncr = false;
    fetch.incrBytes = std::string();
    fetch.step = Fetch::Step::Targets;
    fetch.text = std::move(result);
    request(fetch);
}

void X11SelectionReader::markAnswered(std::size_t index, const std::optional<X11Property>& property) {
    Fetch& fetch = fetches_[index];
    const X11Atoms& atoms = connection_.atoms();
    const bool fromThisOwner = property && !fetch.reachedLaterOwner;
    if (fetch.step == Fetch::Step::Targets && fromThisOwner && offersTarget(*property, atoms.passwordManagerHint)) {
        fetch.step = Fetch::Step::Hint;
        request(fetch);
        return;
    }
    // Any other answer, a refusal above all, leaves the text an ordinary one.
    fetch.text.secret =
        fetch.step == Fetch::Step::Hint && fromThisOwner && property->format == 8 && property->bytes == "secret";
    // An owner sending its answer by INCR would go on writing to the window.
    const bool windowReusable = !property || property->type != atoms.incr;
    finish(index, std::move(fetch.text), windowReusable);
}

bool X11SelectionReader::offersTarget(const X11Property& targets, xcb_atom_t target) const {
    if (targets.type != connection_.atoms().atom || targets.format != 32) return false;
    for (std::size_t at = 0; at + sizeof(xcb_atom_t) <= targets.bytes.size(); at += sizeof(xcb_atom_t)) {
        xcb_atom_t offered = XCB_ATOM_NONE;
        std::memcpy(&offered, targets.bytes.data() + at, sizeof offered);
        if (offered == target) return true;
    }
    return false;
}

bool X11SelectionReader::handle(const xcb_property_notify_event_t& event) {
    const std::optional<std::size_t> index = findByWindow(event.window);
    if (!index) return false;
    Fetch& fetch = fetches_[*index];
    if (!fetch.receivingIncr || event.state != XCB_PROPERTY_NEW_VALUE || event.atom != connection_.atoms().transfer) {
        return true;
    }
    // Beyond what we keep, chunks are only taken (the owner waits for that) and dropped.
    const std::size_t room = kWholeTextBytes + 1 - fetch.incrBytes.size();
    std::optional<X11Property> chunk = connection_.takeProperty(fetch.window, event.atom, room);
    if (!chunk) return true;
    if (chunk->totalBytes == 0) {
        textReceived(*index,
                     resultOf(fetch, fetch.incrType, fetch.incrFormat, std::move(fetch.incrBytes), fetch.incrSeen));
        return true;
    }
    fetch.incrType = chunk->type;
    fetch.incrFormat = chunk->format;
    fetch.incrBytes += chunk->bytes;
    fetch.incrSeen += chunk->totalBytes;
    heardFrom(fetch);
    return true;
}

void X11SelectionReader::ownerDestroyed(xcb_window_t window) {
    connection_.forget(window);
    std::vector<std::uint64_t> orphaned;
    for (Fetch& fetch : fetches_) {
        if (fetch.owner != window) continue;
        fetch.owner = XCB_WINDOW_NONE;
        if (!fetch.reachedLaterOwner) orphaned.push_back(fetch.id);
    }
    // A request that reached a later owner still gets that owner's answer.
    for (const std::uint64_t id : orphaned) {
        const auto it = std::find_if(fetches_.begin(), fetches_.end(), [id](const Fetch& f) { return f.id == id; });
        if (it != fetches_.end()) finish(static_cast<std::size_t>(it - fetches_.begin()), unknownContent(*it), false);
    }
}

X11SelectionReader::Result X11SelectionReader::unknownContent(const Fetch& fetch) {
    // An owner that gave its text but not its hint gave an ordinary text.
    if (fetch.step != Fetch::Step::Text) return fetch.text;
    // Having refused the first target, the owner had no text by that name at least.
    return {fetch.targetIndex == 0 ? Outcome::Unanswered : Outcome::NoText, {}};
}

X11SelectionReader::Result X11SelectionReader::resultOf(const Fetch& fetch, xcb_atom_t type, std::uint8_t format,
                                                        std::string bytes, std::size_t bytesSeen) const {
    if (fetch.reachedLaterOwner) return unknownContent(fetch);
    const clipboard::TextTarget* target = format == 8 ? connection_.textTargetOf(type) : nullptr;
    bool cut = false;
    std::optional<std::string> text =
        target ? clipboard::receivedText(target->encoding, std::move(bytes), bytesSeen, cut) : std::nullopt;
    if (!text) return {Outcome::NoText, {}};
    return {Outcome::Text, std::move(*text), cut, bytesSeen};
}

void X11SelectionReader::finish(std::size_t index, Result result, bool windowReusable) {
    Fetch fetch = std::move(fetches_[index]);
    fetches_.erase(fetches_.begin() + static_cast<std::ptrdiff_t>(index));
    if (fetch.owner != XCB_WINDOW_NONE) connection_.unwatch(fetch.owner, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    // A silent owner may still answer later; that answer must not land in a new fetch.
    if (windowReusable && idleWindows_.size() < clipboard::kIdleReadWindowsKept) {
        idleWindows_.push_back(fetch.window);
    } else {
        connection_.destroyWindow(fetch.window);
    }
    finished_(fetch.id, std::move(result));
    if (fetch.owner != XCB_WINDOW_NONE) startNextOf(fetch.owner);
}

void X11SelectionReader::expire(Clock::time_point now) {
    std::vector<std::uint64_t> expired;
    for (const Fetch& fetch : fetches_) {
        if (!fetch.waiting && fetch.deadline <= now) expired.push_back(fetch.id);
    }
    for (const std::uint64_t id : expired) {
        const auto it = std::find_if(fetches_.begin(), fetches_.end(), [id](const Fetch& f) { return f.id == id; });
        if (it != fetches_.end()) {
            Result result = it->step != Fetch::Step::Text ? unknownContent(*it) : Result{Outcome::TimedOut, {}};
            finish(static_cast<std::size_t>(it - fetches_.begin()), std::move(result), false);
        }
    }
}

std::optional<X11SelectionReader::Clock::time_point> X11SelectionReader::nextDeadline() const {
    std::optional<Clock::time_point> earliest;
    for (const Fetch& fetch : fetches_) {
        if (!fetch.waiting && (!earliest || fetch.deadline < *earliest)) earliest = fetch.deadline;
    }
    return earliest;
}

std::optional<std::size_t> X11SelectionReader::findByWindow(xcb_window_t window) const {
    for (std::size_t i = 0; i < fetches_.size(); ++i) {
        if (fetches_[i].window == window) return i;
    }
    return std::nullopt;
}
