// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/core/mirror_filter.h"

#include "host/qt/clipboard/core/limits.h"

namespace clipboard {

bool MirrorFilter::admit(Side side, const ContentKey& key, Clock::time_point now) {
    std::deque<Seen>& own = side == Side::X11 ? fromX11_ : fromWayland_;
    std::deque<Seen>& other = side == Side::X11 ? fromWayland_ : fromX11_;
    forgetBefore(own, now);
    forgetBefore(other, now);
    for (auto it = other.begin(); it != other.end(); ++it) {
        if (it->mirrored || !(it->key == key)) continue;
        // Mirrors come in the order of the copies: earlier ones on the other
        // side that found none here will find none.
        for (auto earlier = other.begin(); earlier != std::next(it); ++earlier) earlier->mirrored = true;
        return false;
    }
    own.push_back({key, now, false});
    return true;
}

void MirrorFilter::published(const ContentKey& key, Clock::time_point now) {
    forgetBefore(fromX11_, now);
    forgetBefore(fromWayland_, now);
    fromX11_.push_back({key, now, false});
    fromWayland_.push_back({key, now, false});
}

void MirrorFilter::forgetBefore(std::deque<Seen>& seen, Clock::time_point now) {
    while (!seen.empty() && now - seen.front().at > kMirrorWait) seen.pop_front();
}

}  // namespace clipboard
