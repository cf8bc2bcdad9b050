// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/x11/watcher.h"

#include "host/qt/clipboard/core/limits.h"
#include "host/qt/clipboard/x11/selection_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

// Runs an X11 selection watcher on one thread while other threads hand it work through fields
// guarded by a mutex. The public setters change those fields under the lock and then write to an
// eventfd. The loop in run takes what has gathered, applies it, pumps the selection and sleeps in
// poll until the X connection, the eventfd or a deadline wakes it. run must have returned before
// the object is destroyed, as it uses the mutex and the descriptor.
X11Watcher::X11Watcher(std::function<bool()> mirrorsCompositor)
    : mirrorsCompositor_(std::move(mirrorsCompositor)), wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

X11Watcher::~X11Watcher() {
    if (wakeFd_ >= 0) close(wakeFd_);
}

void X11Watcher::run(Sink& sink, std::chrono::milliseconds requestTimeout) {
    X11SelectionWatcher selection([&sink](const clipboard::PolicyReport& report) { sink.reported(report); });
    const bool mirrors = mirrorsCompositor_ && mirrorsCompositor_();
    const bool ok = wakeFd_ >= 0 && selection.open(requestTimeout, mirrors);
    sink.opened(ok);
    if (!ok) return;

    for (;;) {
        std::deque<std::optional<std::string>> publishes;
        std::optional<std::chrono::milliseconds> timeoutChange;
        {
            const std::lock_guard lock(mutex_);
            // Stopping wins over queued work: publishes not yet taken are dropped.
            if (stopping_) return;
            // Swapping empties the queue at once, so publish() callers never wait for the X11 work
            // below.
            publishes.swap(toPublish_);
            timeoutChange = std::exchange(newTimeout_, std::nullopt);
        }
        if (timeoutChange) selection.setRequestTimeout(*timeoutChange);
        for (const std::optional<std::string>& text : publishes) {
            selection.publish(text);
            sink.publishApplied();
        }
        selection.pump();
        // The display went away: the toolkit's connection to it ends the program.
        if (!selection.alive()) return;

        int wait = -1;
        if (const auto next = selection.nextDeadline()) {
            // Rounded up: 0.4 ms left becomes 1, where 0 would make the loop spin until the
            // deadline. A deadline already past is clamped to 0.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - X11SelectionWatcher::Clock::now());
            wait = static_cast<int>(std::clamp<long long>(left.count(), 0, clipboard::kLongestPollWait.count()));
        }
        pollfd descriptors[] = {{selection.fileDescriptor(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        poll(descriptors, 2, wait);
        if (descriptors[1].revents & POLLIN) {
            // Reading resets the counter, so several wakes merge into one; left unread, it would
            // make every later poll return at once.
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = read(wakeFd_, &count, sizeof count);
        }
    }
}

void X11Watcher::publish(const std::optional<std::string>& utf8Text) {
    {
        const std::lock_guard lock(mutex_);
        toPublish_.push_back(utf8Text);
    }
    wake();
}

void X11Watcher::setRequestTimeout(std::chrono::milliseconds timeout) {
    {
        const std::lock_guard lock(mutex_);
        // Only the latest value is kept until the loop takes it.
        newTimeout_ = timeout;
    }
    wake();
}

void X11Watcher::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
}

void X11Watcher::wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
}
