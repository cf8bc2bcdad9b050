// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// In a Wayland session two clipboards are watched: the compositor's and
// XWayland's X11 one. Each copy made in one may be mirrored into the other
// (XWayland does so for the focused X11 window; the program's own text is
// published to both), and the same copy must be reported once. No I/O: the
// caller gives each change known, in the order known, and the time.
//
// A change whose content equals that of a change reported (or published) on
// the other clipboard within kMirrorWait, not yet matched there, is that
// change mirrored, and not reported. Copies on one clipboard are never
// matched with each other, so a text copied twice is reported twice.

#include "host/qt/clipboard/core/ownership_policy.h"

#include <chrono>
#include <deque>

namespace clipboard {

enum class Side { X11, Wayland };

class MirrorFilter {
public:
    using Clock = std::chrono::steady_clock;

    // A change known on side; true when it is to be reported.
    bool admit(Side side, const ContentKey& key, Clock::time_point now);
    // The program published this to both clipboards.
    void published(const ContentKey& key, Clock::time_point now);

private:
    struct Seen {
        ContentKey key;
        Clock::time_point at;
        // Already matched with its mirror on the other side.
        bool mirrored = false;
    };

    void forgetBefore(std::deque<Seen>& seen, Clock::time_point now);

    // The changes made on each side, a publish on both, oldest first.
    std::deque<Seen> fromX11_;
    std::deque<Seen> fromWayland_;
};

}  // namespace clipboard
