// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one meeting point of the window thread and the watchers' threads (one
// watcher, or X11's and the compositor's in a Wayland session), under one
// mutex: the program's publishes go one way, reports of changes the other.
// A report made before the latest publish is dropped, since that publish
// replaced the change it reports; a copy that the other clipboard already
// reported, mirrored, is dropped too (MirrorFilter).

#include "host/qt/clipboard/core/mirror_filter.h"
#include "host/qt/clipboard/core/watcher.h"
#include "host/qt/clipboard/system_clipboard.h"

#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace clipboard {

class ClipboardBridge final : public SystemClipboard {
public:
    // Of a text cut because it was too long to read whole, the first
    // keptTextBytes (no character cut in two) are handed on. With a batch
    // interval, changes that follow each other closer than it are handed over
    // together, once per interval; the first after a quiet spell at once.
    // A burst that fills every batch for kBusyBatchesBeforeLongerBatches goes
    // on in batches kLongBatchFactor times as long, until one comes empty.
    // Without a batch
    // interval, each change as soon as the window thread is free.
    ClipboardBridge(ChangeHandler onForeignChange, std::size_t keptTextBytes,
                    std::chrono::milliseconds batchInterval = std::chrono::milliseconds::zero(),
                    QObject* parent = nullptr);
    ~ClipboardBridge() override;

    // Before begin(). The first watcher added is the one whose text at start wins.
    void add(std::unique_ptr<Watcher> watcher);
    // Whether the watcher of that side opened its clipboard; waits until it
    // knows. From any thread, once begin() has run. False without such a watcher.
    bool opened(Side side);

    void begin() override;
    bool start() override;
    void publish(const std::optional<std::string>& utf8Text) override;
    std::optional<std::string> current() const override;
    void setRequestTimeout(std::chrono::milliseconds timeout) override;
    std::chrono::milliseconds requestTimeout() const override;

private:
    struct Channel;
    struct Report {
        std::optional<std::string> text;
        std::uint64_t publishesBefore = 0;
    };

    void reported(Channel& channel, const PolicyReport& report);
    std::optional<std::string> keptText(const PolicyReport& report) const;
    // Under the mutex: whether both clipboards are watched, so copies may be mirrored.
    bool watchingBoth() const;
    void queue(Report report);
    void handOver();
    void batchDue();

    ChangeHandler onForeignChange_;
    const std::size_t keptTextBytes_;
    std::vector<std::unique_ptr<Channel>> channels_;

    // The window thread's own.
    std::chrono::milliseconds timeout_;
    std::optional<std::string> current_;
    const std::chrono::milliseconds batchInterval_;
    QTimer batchTimer_;
    int busyBatches_ = 0;
    bool begun_ = false;
    bool started_ = false;
    bool available_ = false;

    mutable std::mutex mutex_;
    std::condition_variable settled_;
    bool waitingForInitial_ = true;
    std::deque<Report> reports_;
    bool handOverPosted_ = false;
    // A hand-over ran less than a batch interval ago: what comes meanwhile
    // waits for batchDue().
    bool batchOpen_ = false;
    std::uint64_t publishesAsked_ = 0;
    MirrorFilter mirrors_;
};

}  // namespace clipboard
