// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge's pace towards the window thread: changes that come closer
// together than the batch interval are handed over together, one batch per
// interval, and the first after a quiet spell at once; a long burst in
// longer batches.

#include "host/qt/clipboard/core/bridge.h"
#include "host/qt/clipboard/core/limits.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using clipboard::PolicyReport;

PolicyReport Report(PolicyReport::Kind kind, std::optional<std::string> text) {
    PolicyReport report;
    report.kind = kind;
    report.text = std::move(text);
    return report;
}

// Reports as many changes as it is told, on its own thread.
class BurstWatcher final : public clipboard::Watcher {
public:
    clipboard::Side side() const override { return clipboard::Side::X11; }

    void run(Sink& sink, std::chrono::milliseconds) override {
        sink.opened(true);
        sink.reported(Report(PolicyReport::Kind::Initial, std::nullopt));
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopped_ || due_ > 0; });
            if (stopped_) return;
            const int count = due_;
            const std::chrono::milliseconds gap = gap_;
            due_ = 0;
            lock.unlock();
            for (int i = 0; i < count; ++i) {
                if (gap.count() > 0) std::this_thread::sleep_for(gap);
                sink.reported(Report(PolicyReport::Kind::Changed, std::to_string(next_++)));
            }
            lock.lock();
        }
    }

    // All at once, or one every gap.
    void report(int count, std::chrono::milliseconds gap = {}) {
        const std::lock_guard lock(mutex_);
        due_ += count;
        gap_ = gap;
        wake_.notify_all();
    }

    void publish(const std::optional<std::string>&) override {}
    void setRequestTimeout(std::chrono::milliseconds) override {}
    void stop() override {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    int due_ = 0;
    std::chrono::milliseconds gap_{};
    bool stopped_ = false;
    int next_ = 0;  // the watcher's thread's own
};

TEST(ClipboardBridge, ChangesInABurstWaitForTheNextBatch) {
    constexpr auto kBatch = 1000ms;
    std::vector<Clock::time_point> handedOver;
    std::vector<std::string> texts;
    clipboard::ClipboardBridge bridge(
        [&](const std::optional<std::string>& text) {
            handedOver.push_back(Clock::now());
            texts.push_back(text.value_or("-"));
        },
        64000, kBatch);
    auto owned = std::make_unique<BurstWatcher>();
    BurstWatcher& watcher = *owned;
    bridge.add(std::move(owned));
    ASSERT_TRUE(bridge.start());
    const auto handOverUntil = [&](std::size_t count) {
        const Clock::time_point limit = Clock::now() + 10s;
        while (handedOver.size() < count && Clock::now() < limit)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return handedOver.size() >= count;
    };

    watcher.report(1);
    ASSERT_TRUE(handOverUntil(1));
    const Clock::time_point first = handedOver[0];
    watcher.report(20);
    ASSERT_TRUE(handOverUntil(21));
    for (std::size_t i = 1; i < 21; ++i) EXPECT_GE(handedOver[i] - first, kBatch) << "change " << i;

    // Quiet for longer than a batch: the next change goes over at once.
    const Clock::time_point quietUntil = handedOver[20] + 2 * kBatch;
    while (Clock::now() < quietUntil) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const Clock::time_point reported = Clock::now();
    watcher.report(1);
    ASSERT_TRUE(handOverUntil(22));
    EXPECT_LT(handedOver[21] - reported, kBatch);

    std::vector<std::string> expected;
    for (int i = 0; i < 22; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(texts, expected);
}

// The moments the window thread took a batch: the first change of each.
std::vector<Clock::time_point> BatchStarts(const std::vector<Clock::time_point>& handedOver) {
    std::vector<Clock::time_point> starts;
    for (const Clock::time_point at : handedOver)
        if (starts.empty() || at - starts.back() > 5ms) starts.push_back(at);
    return starts;
}

TEST(ClipboardBridge, ALongBurstGoesOverInLongerBatches) {
    constexpr auto kBatch = 20ms;
    std::vector<Clock::time_point> handedOver;
    clipboard::ClipboardBridge bridge([&](const std::optional<std::string>&) { handedOver.push_back(Clock::now()); },
                                      64000, kBatch);
    auto owned = std::make_unique<BurstWatcher>();
    BurstWatcher& watcher = *owned;
    bridge.add(std::move(owned));
    ASSERT_TRUE(bridge.start());

    constexpr int kChanges = 600;  // one a millisecond or slower: every batch full
    watcher.report(kChanges, 1ms);
    const Clock::time_point limit = Clock::now() + 20s;
    while (handedOver.size() < kChanges && Clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(handedOver.size(), std::size_t{kChanges});

    const std::vector<Clock::time_point> starts = BatchStarts(handedOver);
    ASSERT_GT(starts.size(), std::size_t{clipboard::kBusyBatchesBeforeLongerBatches + 4});
    // Past the first batches and before the burst's end, every batch came the longer interval after the one before.
    for (std::size_t i = clipboard::kBusyBatchesBeforeLongerBatches + 2; i + 1 < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], clipboard::kLongBatchFactor * kBatch)
            << "batch " << i << " of " << starts.size();
}

}  // namespace
