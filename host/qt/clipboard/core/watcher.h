// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One clipboard (X11's or the compositor's) watched and served on a thread of
// its own; ClipboardBridge runs it and hands what it tells to the window thread.

#include "host/qt/clipboard/core/mirror_filter.h"
#include "host/qt/clipboard/core/ownership_policy.h"

#include <chrono>
#include <optional>
#include <string>

namespace clipboard {

class Watcher {
public:
    // Called on the watcher's thread.
    class Sink {
    public:
        // Once, first: whether the clipboard could be had.
        virtual void opened(bool ok) = 0;
        // The policy's reports, in order; a TakeOver once the watcher has acted on it.
        virtual void reported(const PolicyReport& report) = 0;
        // One more of the program's publishes is in effect here: reports
        // made from now on come after it.
        virtual void publishApplied() = 0;

    protected:
        ~Sink() = default;
    };

    virtual ~Watcher() = default;
    virtual Side side() const = 0;

    // The watcher's thread: opens the clipboard, then watches and serves it until stop().
    virtual void run(Sink& sink, std::chrono::milliseconds requestTimeout) = 0;

    // From the window thread; each wakes run().
    virtual void publish(const std::optional<std::string>& utf8Text) = 0;
    virtual void setRequestTimeout(std::chrono::milliseconds timeout) = 0;
    virtual void stop() = 0;
};

}  // namespace clipboard
