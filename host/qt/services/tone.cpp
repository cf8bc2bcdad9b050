// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/services/tone.h"

#include <pulse/simple.h>

#include "host/qt/services/loaded_library.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr double kAmplitude = 0.3 * 32767;
constexpr double kFadeSeconds = 0.005;  // no click at either end
constexpr ULONG kHighestHertz = 20000;

std::vector<std::int16_t> SineWave(ULONG hertz, ULONG milliseconds) {
    const auto frames = static_cast<std::size_t>(std::uint64_t{kRate} * milliseconds / 1000);
    const double fadeFrames = kFadeSeconds * kRate;
    std::vector<std::int16_t> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double edge =
            std::min({1.0, static_cast<double>(i) / fadeFrames, static_cast<double>(frames - i) / fadeFrames});
        samples[i] = static_cast<std::int16_t>(kAmplitude * edge * std::sin(2 * std::numbers::pi * hertz * t));
    }
    return samples;
}

// The sound server's simple API, opened at the first tone (see LoadedLibrary).
struct PulseCalls {
    decltype(&::pa_simple_new) open;
    decltype(&::pa_simple_write) write;
    decltype(&::pa_simple_drain) drain;
    decltype(&::pa_simple_free) close;
};

// Null when libpulse-simple or one of its functions cannot be had.
const PulseCalls* Pulse() {
    static const std::optional<PulseCalls> calls = []() -> std::optional<PulseCalls> {
        static LoadedLibrary library("libpulse-simple.so.0");
        const PulseCalls found{library.find<decltype(::pa_simple_new)>("pa_simple_new"),
                               library.find<decltype(::pa_simple_write)>("pa_simple_write"),
                               library.find<decltype(::pa_simple_drain)>("pa_simple_drain"),
                               library.find<decltype(::pa_simple_free)>("pa_simple_free")};
        if (!found.open || !found.write || !found.drain || !found.close) return std::nullopt;
        return found;
    }();
    return calls ? &*calls : nullptr;
}

// Tones that follow one another (a print's rising series) share one stream:
// each is written behind the one before while that still plays, with a short
// silence between them so that they stay apart, and the stream is drained and
// closed once the last has sounded. Opening a stream per tone cost each tone
// the server's round trips (some 20 ms) on top of its length.
//
// The player runs on a thread of its own, started with the first tone of a
// series and ending with it: a sound server that hangs holds that thread
// (libpulse gives up only after its own 30 s), never the caller. Without a
// server (or its library) the connection fails at once and the series passes
// in silence.
class TonePlayer {
public:
    // Never destroyed: a player thread may still be closing its stream at exit.
    static TonePlayer& Instance() {
        static TonePlayer* player = new TonePlayer;
        return *player;
    }

    void play(std::vector<std::int16_t> samples) {
        const std::lock_guard lock(mutex_);
        // A server that stopped answering keeps the queue from shrinking.
        if (queue_.size() >= kMostQueued) return;
        queue_.push_back(std::move(samples));
        if (!running_) {
            running_ = true;
            std::thread([this] { run(); }).detach();
        }
        wake_.notify_one();
    }

private:
    static constexpr std::size_t kMostQueued = 16;
    static constexpr std::chrono::milliseconds kGapBetweenTones{15};
    // How long after the last tone has sounded the next may still join the series.
    static constexpr std::chrono::milliseconds kSeriesMargin{100};

    void run() {
        const PulseCalls* pulse = Pulse();
        pa_simple* stream = nullptr;
        if (pulse) {
            const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
            // Playing starts with the first sample written, not once the
            // server's default two seconds are buffered (then only at the drain).
            constexpr auto kUnset = static_cast<std::uint32_t>(-1);
            const pa_buffer_attr buffering{.maxlength = kUnset,
                                           .tlength = kRate * 2 * 100 / 1000,  // 100 ms ahead at most
                                           .prebuf = sizeof(std::int16_t),
                                           .minreq = kUnset,
                                           .fragsize = kUnset};
            int error = 0;
            stream = pulse->open(nullptr, "Parvane", PA_STREAM_PLAYBACK, nullptr, "Beep", &format, nullptr, &buffering,
                                 &error);
        }
        const std::vector<std::int16_t> gap(static_cast<std::size_t>(kRate * kGapBetweenTones.count() / 1000));
        auto sounded = std::chrono::steady_clock::now();  // when what was written has played
        std::unique_lock lock(mutex_);
        for (;;) {
            if (queue_.empty() && !wake_.wait_until(lock, sounded + kSeriesMargin, [this] { return !queue_.empty(); }))
                break;
            std::vector<std::int16_t> samples = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            if (stream) {
                int error = 0;
                const bool written =
                    pulse->write(stream, samples.data(), samples.size() * sizeof samples[0], &error) == 0 &&
                    pulse->write(stream, gap.data(), gap.size() * sizeof gap[0], &error) == 0;
                if (!written) {
                    pulse->close(stream);
                    stream = nullptr;
                }
            }
            const auto length = std::chrono::microseconds(std::uint64_t{samples.size() + gap.size()} * 1000000 / kRate);
            sounded = std::max(sounded, std::chrono::steady_clock::now()) + length;
            lock.lock();
        }
        // A tone that comes from here on starts a new player and its own stream.
        running_ = false;
        lock.unlock();
        if (stream) {
            int error = 0;
            pulse->drain(stream, &error);
            pulse->close(stream);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::vector<std::int16_t>> queue_;
    bool running_ = false;
};

}  // namespace

// The caller keeps the tone's time whatever the sound server does.
void PlayTone(ULONG hertz, ULONG milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    if (hertz > 0 && hertz <= kHighestHertz) TonePlayer::Instance().play(SineWave(hertz, milliseconds));
    std::this_thread::sleep_until(end);
}
