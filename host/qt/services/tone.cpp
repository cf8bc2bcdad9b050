#include "host/qt/services/tone.h"

#include <pulse/simple.h>

#include "host/qt/services/loaded_library.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr double kAmplitude = 0.3 * 32767;
constexpr double kFadeSeconds = 0.005;  // no click at either end
constexpr ULONG kHighestHertz = 20000;
constexpr std::chrono::milliseconds kHangMargin{250};

std::vector<std::int16_t> SineWave(ULONG hertz, ULONG milliseconds) {
    const auto frames = static_cast<std::size_t>(std::uint64_t{kRate} * milliseconds / 1000);
    const double fadeFrames = kFadeSeconds * kRate;
    std::vector<std::int16_t> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double edge = std::min({1.0, static_cast<double>(i) / fadeFrames, static_cast<double>(frames - i) / fadeFrames});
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

// One stream per tone, drained before returning. Without a server (or its
// library) the connection fails at once and the caller keeps the timing in
// silence.
void Play(const std::vector<std::int16_t>& samples) {
    const PulseCalls* pulse = Pulse();
    if (samples.empty() || !pulse) return;
    const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
    int error = 0;
    pa_simple* stream =
        pulse->open(nullptr, "Parvane", PA_STREAM_PLAYBACK, nullptr, "Beep", &format, nullptr, nullptr, &error);
    if (!stream) return;
    if (pulse->write(stream, samples.data(), samples.size() * sizeof samples[0], &error) == 0)
        pulse->drain(stream, &error);
    pulse->close(stream);
}

}  // namespace

// The tone plays on a thread of its own: a sound server that hangs holds that
// thread (libpulse gives up only after its own 30 s), never the window for
// longer than the tone and a short margin.
void PlayTone(ULONG hertz, ULONG milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    if (hertz > 0 && hertz <= kHighestHertz) {
        auto played = std::make_shared<std::promise<void>>();
        std::future<void> finished = played->get_future();
        std::thread([played, samples = SineWave(hertz, milliseconds)] {
            Play(samples);
            played->set_value();
        }).detach();
        finished.wait_until(end + kHangMargin);
    }
    std::this_thread::sleep_until(end);
}
