// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/core/bridge.h"

#include "host/qt/clipboard/core/limits.h"
#include "host/qt/clipboard/core/text.h"

#include <QMetaObject>

#include <malloc.h>
#include <pthread.h>

#include <cstdio>
#include <utility>

namespace clipboard {

// A watcher, its thread, and what it told; the sink runs on that thread.
struct ClipboardBridge::Channel final : Watcher::Sink {
    Channel(ClipboardBridge& owner, std::unique_ptr<Watcher> watched) : bridge(owner), watcher(std::move(watched)) {}

    void opened(bool ok) override {
        {
            const std::lock_guard lock(bridge.mutex_);
            openKnown = true;
            openedOk = ok;
        }
        bridge.settled_.notify_all();
    }
    void reported(const PolicyReport& report) override { bridge.reported(*this, report); }
    void publishApplied() override {
        const std::lock_guard lock(bridge.mutex_);
        ++publishesApplied;
    }

    ClipboardBridge& bridge;
    std::unique_ptr<Watcher> watcher;
    std::thread thread;
    // Under the bridge's mutex.
    bool openKnown = false;
    bool openedOk = false;
    std::optional<std::optional<std::string>> initial;
    std::uint64_t publishesApplied = 0;
};

ClipboardBridge::ClipboardBridge(ChangeHandler onForeignChange, std::size_t keptTextBytes,
                                 std::chrono::milliseconds batchInterval, QObject* parent)
    : SystemClipboard(parent),
      onForeignChange_(std::move(onForeignChange)),
      keptTextBytes_(keptTextBytes),
      timeout_(kRequestTimeout),
      batchInterval_(batchInterval) {
    batchTimer_.setSingleShot(true);
    batchTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&batchTimer_, &QTimer::timeout, this, [this] { batchDue(); });
}

ClipboardBridge::~ClipboardBridge() {
    for (const auto& channel : channels_) channel->watcher->stop();
    for (const auto& channel : channels_) {
        if (channel->thread.joinable()) channel->thread.join();
    }
}

void ClipboardBridge::add(std::unique_ptr<Watcher> watcher) {
    channels_.push_back(std::make_unique<Channel>(*this, std::move(watcher)));
}

bool ClipboardBridge::opened(Side side) {
    for (const auto& channel : channels_) {
        if (channel->watcher->side() != side) continue;
        std::unique_lock lock(mutex_);
        settled_.wait(lock, [&] { return channel->openKnown; });
        return channel->openedOk;
    }
    return false;
}

void ClipboardBridge::begin() {
    if (begun_) return;
    begun_ = true;
    for (const auto& channel : channels_) {
        Channel* c = channel.get();
        c->thread = std::thread([c, timeout = timeout_] {
            // Told apart from the window thread in top, perf and /proc.
            pthread_setname_np(pthread_self(), c->watcher->side() == Side::X11 ? "x11-clipboard" : "wl-clipboard");
            c->watcher->run(*c, timeout);
        });
    }
}

bool ClipboardBridge::start() {
    if (started_) return available_;
    started_ = true;
    begin();
    std::unique_lock lock(mutex_);
    const auto allKnown = [this] {
        for (const auto& channel : channels_) {
            if (!channel->openKnown) return false;
        }
        return true;
    };
    settled_.wait(lock, allKnown);
    for (const auto& channel : channels_) available_ = available_ || channel->openedOk;
    if (!available_) return false;
    // No window is shown yet: a short wait for the owners costs nothing visible.
    const auto initialsKnown = [this] {
        for (const auto& channel : channels_) {
            if (channel->openedOk && !channel->initial) return false;
        }
        return true;
    };
    settled_.wait_for(lock, kStartWait, initialsKnown);
    waitingForInitial_ = false;
    // The first clipboard's text, else the other's: in a Wayland session
    // XWayland's clipboard holds a copy of the compositor's, or the text of
    // an X11 program that the compositor has not taken.
    for (const auto& channel : channels_) {
        if (channel->initial && *channel->initial) {
            current_ = *channel->initial;
            break;
        }
    }
    return true;
}

void ClipboardBridge::publish(const std::optional<std::string>& utf8Text) {
    current_ = utf8Text;
    if (!available_) return;
    {
        const std::lock_guard lock(mutex_);
        ++publishesAsked_;
        reports_.clear();
        if (watchingBoth()) mirrors_.published(ContentKey::of(utf8Text), MirrorFilter::Clock::now());
    }
    for (const auto& channel : channels_) channel->watcher->publish(utf8Text);
}

std::optional<std::string> ClipboardBridge::current() const {
    return current_;
}

void ClipboardBridge::setRequestTimeout(std::chrono::milliseconds timeout) {
    timeout_ = timeout;
    for (const auto& channel : channels_) channel->watcher->setRequestTimeout(timeout);
}

std::chrono::milliseconds ClipboardBridge::requestTimeout() const {
    return timeout_;
}

// On a watcher's thread.
void ClipboardBridge::reported(Channel& channel, const PolicyReport& report) {
    const std::lock_guard lock(mutex_);
    if (report.kind == PolicyReport::Kind::TakeOver) {
        // Ours now, on this clipboard: the other may show it back.
        if (watchingBoth()) mirrors_.published(report.key, MirrorFilter::Clock::now());
        return;
    }
    std::optional<std::string> text = keptText(report);
    if (report.kind == PolicyReport::Kind::Initial) {
        if (waitingForInitial_) {
            channel.initial = std::move(text);
            settled_.notify_all();
            return;
        }
        // Too late for start(): the layer started without it, so it is a change.
        if (!text) return;
    }
    if (watchingBoth() && !mirrors_.admit(channel.watcher->side(), report.key, MirrorFilter::Clock::now())) return;
    queue({std::move(text), channel.publishesApplied});
}

// Of a text cut because it was too long to read whole, what the program takes.
std::optional<std::string> ClipboardBridge::keptText(const PolicyReport& report) const {
    if (!report.cut || !report.text) return report.text;
    std::string kept = report.text->substr(0, cliptext::utf8CutPoint(*report.text, keptTextBytes_));
    std::fprintf(stderr, "parvane: the clipboard's text has %zu bytes; only its first %zu are kept\n", report.bytesSeen,
                 kept.size());
    return kept;
}

bool ClipboardBridge::watchingBoth() const {
    int open = 0;
    for (const auto& channel : channels_) open += channel->openedOk ? 1 : 0;
    return open > 1;
}

void ClipboardBridge::queue(Report report) {
    reports_.push_back(std::move(report));
    if (handOverPosted_ || batchOpen_) return;
    handOverPosted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { handOver(); }, Qt::QueuedConnection);
}

// Every report waiting is handed over in this one pass, one call each; the
// window then draws once for all of them. The handler may re-enter (a nested
// event loop, a publish): nothing here is held across it.
void ClipboardBridge::handOver() {
    {
        const std::lock_guard lock(mutex_);
        handOverPosted_ = false;
        if (batchInterval_.count() > 0 && !batchOpen_) {
            batchOpen_ = true;
            batchTimer_.start(busyBatches_ >= kBusyBatchesBeforeLongerBatches ? kLongBatchFactor * batchInterval_
                                                                              : batchInterval_);
        }
    }
    for (;;) {
        Report report;
        {
            const std::lock_guard lock(mutex_);
            if (reports_.empty()) return;
            report = std::move(reports_.front());
            reports_.pop_front();
            if (report.publishesBefore != publishesAsked_) continue;
        }
        current_ = report.text;
        if (onForeignChange_) onForeignChange_(report.text);
        // What the window made of a large text (copies, the old text) is freed by now.
        if (report.text && report.text->size() > kLargeTransferBytes) malloc_trim(0);
    }
}

// A batch interval after a hand-over: what came meanwhile goes over now, and
// opens the next interval; if nothing came, the next change goes at once.
void ClipboardBridge::batchDue() {
    {
        const std::lock_guard lock(mutex_);
        batchOpen_ = false;
        if (reports_.empty()) busyBatches_ = 0;
        if (reports_.empty() || handOverPosted_) return;
    }
    ++busyBatches_;
    handOver();
}

}  // namespace clipboard
