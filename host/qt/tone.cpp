/*
 * Sounds a sine tone on the default ALSA device and holds the caller for the tone's whole length.
 * PlayTone fixes the end time first, has SineWave compute the samples and Play write them out,
 * then sleeps through whatever time is left. A failure to load the library, open the device or
 * write to it only costs the sound, not the timing. The library is looked up once, at the first
 * tone, and its function pointers are shared by later calls.
 */
#include "host/qt/tone.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>
#include <vector>

namespace {

// The few calls of the ALSA library used here, looked up at run time: building
// needs no sound headers, and a machine without the library keeps the timing
// in silence.
struct Alsa {
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    int (*open)(void** pcm, const char* name, int stream, int mode) = nullptr;
    int (*nonblock)(void* pcm, int nonblock) = nullptr;
    int (*setParams)(void* pcm, int format, int access, unsigned channels, unsigned rate, int softResample,
                     unsigned latencyUs) = nullptr;
    long (*writei)(void* pcm, const void* buffer, unsigned long frames) = nullptr;
    int (*drain)(void* pcm) = nullptr;
    int (*close)(void* pcm) = nullptr;
    int (*setErrorHandler)(ErrorHandler handler) = nullptr;

    // The error handler is not asked for, since sound works without it.
    bool usable() const { return open && nonblock && setParams && writei && drain && close; }
};

constexpr int kStreamPlayback = 0;        // SND_PCM_STREAM_PLAYBACK
constexpr int kOpenNonblock = 1;          // SND_PCM_NONBLOCK
constexpr int kFormatS16LE = 2;           // SND_PCM_FORMAT_S16_LE
constexpr int kAccessRwInterleaved = 3;   // SND_PCM_ACCESS_RW_INTERLEAVED
constexpr unsigned kRate = 48000;
constexpr unsigned kLatencyUs = 100000;
// About 9830, or 30 percent of the largest 16-bit sample.
constexpr double kAmplitude = 0.3 * 32767;
constexpr double kFadeSeconds = 0.005;    // no click at either end
constexpr ULONG kHighestHertz = 20000;

// A machine without a sound card is not an error worth printing.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

// A name the library lacks leaves a null pointer, which usable() finds later.
template <typename F>
void Bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
}

const Alsa& TheAlsa() {
    // Initialised once even if several threads ask together. The library stays loaded, because
    // these pointers are used until the program ends.
    static const Alsa alsa = [] {
        Alsa a;
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return a;
        Bind(library, "snd_pcm_open", a.open);
        Bind(library, "snd_pcm_nonblock", a.nonblock);
        Bind(library, "snd_pcm_set_params", a.setParams);
        Bind(library, "snd_pcm_writei", a.writei);
        Bind(library, "snd_pcm_drain", a.drain);
        Bind(library, "snd_pcm_close", a.close);
        Bind(library, "snd_lib_error_set_handler", a.setErrorHandler);
        // Installed before the first open, the call most likely to print when there is no device.
        if (a.setErrorHandler) a.setErrorHandler(&Quiet);
        return a;
    }();
    return alsa;
}

std::vector<std::int16_t> SineWave(ULONG hertz, ULONG milliseconds) {
    // Multiplied in 64 bits: in 32 bits the product would wrap for tones longer than about 89
    // seconds.
    const auto frames = static_cast<std::size_t>(std::uint64_t{kRate} * milliseconds / 1000);
    const double fadeFrames = kFadeSeconds * kRate;
    std::vector<std::int16_t> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The smaller of a rising and a falling ramp, each 240 frames long (5 ms at 48000 Hz). A
        // tone of only 240 frames peaks at half strength, at frame 120.
        const double edge = std::min({1.0, static_cast<double>(i) / fadeFrames, static_cast<double>(frames - i) / fadeFrames});
        samples[i] = static_cast<std::int16_t>(kAmplitude * edge * std::sin(2 * std::numbers::pi * hertz * t));
    }
    return samples;
}

void Play(const std::vector<std::int16_t>& samples) {
    const Alsa& alsa = TheAlsa();
    if (!alsa.usable() || samples.empty()) return;
    void* pcm = nullptr;
    // Opened without waiting, so a busy device costs nothing; written to with waiting.
    if (alsa.open(&pcm, "default", kStreamPlayback, kOpenNonblock) < 0) return;
    // Back to waiting mode before writing: otherwise a full buffer would return an error and the
    // loop below would end the tone early.
    if (alsa.nonblock(pcm, 0) == 0 &&
        alsa.setParams(pcm, kFormatS16LE, kAccessRwInterleaved, 1, kRate, 1, kLatencyUs) == 0) {
        std::size_t done = 0;
        while (done < samples.size()) {
            // A write may take fewer frames than offered, so the loop goes on from where it
            // stopped. With one channel a frame is one sample, so the count advances the sample
            // index directly.
            const long written = alsa.writei(pcm, samples.data() + done, samples.size() - done);
            if (written <= 0) break;
            done += static_cast<std::size_t>(written);
        }
        // Waits until the buffered samples have been heard; closing at once would cut them off.
        alsa.drain(pcm);
    }
    alsa.close(pcm);
}

}  // namespace

void PlayTone(ULONG hertz, ULONG milliseconds) {
    // Taken before the samples are computed, so that this work and the playing count towards the
    // length instead of adding to it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Other pitches are silent but last as long. The upper limit stays below half the sample rate,
    // beyond which a sine would sound as a lower one.
    if (hertz > 0 && hertz <= kHighestHertz) Play(SineWave(hertz, milliseconds));
    std::this_thread::sleep_until(end);
}
