// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/core/ownership_policy.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace clipboard {

// Queues clipboard ownership changes in the order they are given and turns them into reports as
// soon as the front one can be decided. The input methods append to pending_, contentKnown fills
// in a foreign change by its id, and takeReports runs deliver, which applies changes from the
// front until it meets a foreign one still without content. apply remembers the last owner and its
// text between changes, because an owner's leaving is judged by what was applied before it.
ContentKey ContentKey::of(const std::optional<std::string>& text) {
    if (!text) return {};
    return {true, text->size(), std::hash<std::string>{}(*text)};
}

OwnershipPolicy::ChangeId OwnershipPolicy::foreignOwner() {
    Change change;
    change.kind = Kind::Foreign;
    change.id = nextId_++;
    queue(std::move(change));
    return nextId_ - 1;
}

void OwnershipPolicy::contentKnown(ChangeId id, Content content) {
    const auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Change& change) {
        return change.kind == Kind::Foreign && change.id == id;
    });
    // No match means that published() erased the change or deliver() already applied it. A second
    // answer for the same change is dropped, so the first one stands.
    if (it == pending_.end() || it->content) return;
    it->content = std::move(content);
}

void OwnershipPolicy::ourOwner() {
    queue({Kind::Ours, 0, std::nullopt, 0});
}

void OwnershipPolicy::mirroredOwner() {
    queue({Kind::Mirrored, 0, std::nullopt, 0});
}

void OwnershipPolicy::cleared() {
    queue({Kind::Cleared, 0, std::nullopt, 0});
}

void OwnershipPolicy::ownerLeft(std::uint32_t stamp) {
    queue({Kind::OwnerLeft, 0, std::nullopt, stamp});
}

// Erasing a foreign change that still waits for its content also unblocks deliver(). Ours entries
// stay, so that lastOwner_ still becomes Ours when they are applied. Reports already in reports_
// are not touched.
void OwnershipPolicy::published() {
    std::erase_if(pending_, [](const Change& change) { return change.kind != Kind::Ours; });
}

std::vector<PolicyReport> OwnershipPolicy::takeReports() {
    deliver();
    return std::exchange(reports_, {});
}

void OwnershipPolicy::queue(Change change) {
    pending_.push_back(std::move(change));
}

void OwnershipPolicy::deliver() {
    while (!pending_.empty()) {
        if (pending_.front().kind == Kind::Foreign && !pending_.front().content) return;
        const Change change = std::move(pending_.front());
        pending_.pop_front();
        // Read after the pop, so superseded means that a later change is already waiting: with
        // Foreign and OwnerLeft queued, Foreign is applied with true and OwnerLeft with false.
        apply(change, !pending_.empty());
    }
}

void OwnershipPolicy::apply(const Change& change, bool superseded) {
    using Outcome = Content::Outcome;
    // True for the first change applied, whatever its kind. Branches that would otherwise stay
    // silent therefore check it, so that an Initial report comes out first.
    const bool initial = !initialTold_;
    initialTold_ = true;
    switch (change.kind) {
    case Kind::Foreign: {
        lastOwner_ = Owner::Foreign;
        // Dropped before the new content is looked at, so that a takeover can never use the text
        // of an earlier owner.
        lastForeignText_.reset();
        lastForeignUnknown_ = false;
        const Content& content = *change.content;
        switch (content.outcome) {
        case Outcome::Text:
            if (content.secret) {
                // A password is never shown, kept or served: to us the
                // clipboard holds no text, and none once its owner is gone.
                tell(initial, std::nullopt, ContentKey::of(content.text), &content);
            } else {
                // A text kept only in part cannot stand for its owner once it is gone.
                if (content.cut)
                    lastForeignUnknown_ = true;
                else
                    lastForeignText_ = content.text;
                tell(initial, content.text, ContentKey::of(content.text), &content);
            }
            return;
        case Outcome::NoText: tell(initial, std::nullopt, {}, nullptr); return;
        case Outcome::TimedOut:
            // A silent owner already replaced by another tells us nothing.
            lastForeignUnknown_ = superseded;
            if (!superseded || initial) tell(initial, std::nullopt, {}, nullptr);
            return;
        case Outcome::Unanswered:
            lastForeignUnknown_ = true;
            if (initial) tell(initial, std::nullopt, {}, nullptr);
            return;
        }
        return;
    }
    case Kind::Ours:
        lastOwner_ = Owner::Ours;
        if (initial) tell(initial, std::nullopt, {}, nullptr);
        return;
    case Kind::Mirrored:
        lastOwner_ = Owner::Mirrored;
        if (initial) tell(initial, std::nullopt, {}, nullptr);
        return;
    case Kind::Cleared:
        lastOwner_ = Owner::None;
        tell(initial, std::nullopt, {}, nullptr);
        return;
    case Kind::OwnerLeft: {
        // Resetting the owner makes a second OwnerLeft in a row silent.
        const Owner left = std::exchange(lastOwner_, Owner::None);
        if (left == Owner::Ours) {
            tell(initial, std::nullopt, {}, nullptr);
        } else if (left == Owner::Foreign && !superseded && lastForeignText_) {
            // lastForeignText_ is set only for a whole text that is no secret. If a later change
            // is waiting, nothing is taken over, since that change decides who holds the
            // clipboard.
            PolicyReport takeOver;
            takeOver.kind = PolicyReport::Kind::TakeOver;
            takeOver.text = lastForeignText_;
            takeOver.key = ContentKey::of(lastForeignText_);
            takeOver.stamp = change.stamp;
            reports_.push_back(std::move(takeOver));
        } else if ((left == Owner::Foreign && !superseded && lastForeignUnknown_) || initial) {
            tell(initial, std::nullopt, {}, nullptr);
        }
        return;
    }
    }
}

void OwnershipPolicy::tell(bool initial, std::optional<std::string> text, const ContentKey& key,
                           const Content* content) {
    PolicyReport report;
    report.kind = initial ? PolicyReport::Kind::Initial : PolicyReport::Kind::Changed;
    report.text = std::move(text);
    report.key = key;
    if (content) {
        report.cut = content->cut && !content->secret;
        report.bytesSeen = content->bytesSeen;
        report.secret = content->secret;
    }
    reports_.push_back(std::move(report));
}

}  // namespace clipboard
