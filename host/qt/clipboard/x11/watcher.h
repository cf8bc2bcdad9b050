// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X11 clipboard's thread: runs X11SelectionWatcher and takes the
// window thread's publishes.

#include "host/qt/clipboard/core/watcher.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

class X11Watcher final : public clipboard::Watcher {
public:
    // mirrorsCompositor is asked once, on the watcher's thread, before it
    // opens: whether the compositor's clipboard is watched too (see
    // X11SelectionWatcher::open). It may wait for that to be known.
    explicit X11Watcher(std::function<bool()> mirrorsCompositor = {});
    ~X11Watcher() override;

    clipboard::Side side() const override { return clipboard::Side::X11; }
    void run(Sink& sink, std::chrono::milliseconds requestTimeout) override;
    void publish(const std::optional<std::string>& utf8Text) override;
    void setRequestTimeout(std::chrono::milliseconds timeout) override;
    void stop() override;

private:
    void wake();

    std::function<bool()> mirrorsCompositor_;
    int wakeFd_ = -1;
    std::mutex mutex_;
    std::deque<std::optional<std::string>> toPublish_;
    std::optional<std::chrono::milliseconds> newTimeout_;
    bool stopping_ = false;
};
