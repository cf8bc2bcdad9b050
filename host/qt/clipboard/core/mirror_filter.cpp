#include "host/qt/clipboard/core/mirror_filter.h"

#include "host/qt/clipboard/core/limits.h"

namespace clipboard {

bool MirrorFilter::admit(Side side, const ContentKey& key, Clock::time_point now) {
    forgetBefore(now);
    const bool x11 = side == Side::X11;
    for (auto it = recent_.begin(); it != recent_.end(); ++it) {
        const bool fromOtherSide = x11 ? it->onWayland : it->onX11;
        bool& mirrored = x11 ? it->mirroredOnX11 : it->mirroredOnWayland;
        if (!fromOtherSide || mirrored || !(it->key == key)) continue;
        mirrored = true;
        // Mirrors come in the order of the copies: earlier ones on the other
        // side that found none here will find none.
        for (auto earlier = recent_.begin(); earlier != it; ++earlier) {
            (x11 ? earlier->mirroredOnX11 : earlier->mirroredOnWayland) = true;
        }
        return false;
    }
    recent_.push_back({x11, !x11, key, now, false, false});
    return true;
}

void MirrorFilter::published(const ContentKey& key, Clock::time_point now) {
    forgetBefore(now);
    recent_.push_back({true, true, key, now, false, false});
}

void MirrorFilter::forgetBefore(Clock::time_point now) {
    while (!recent_.empty() && now - recent_.front().at > kMirrorWait) recent_.pop_front();
}

}  // namespace clipboard
