/*
 * Builds short mono effects sample by sample from oscillators, noise and exponential decays. Each
 * effect starts from a zeroed buffer, fills it or adds layers to it, and ends in one shared step
 * that sets its peak and fades the end, so the final loudness is decided there.
 */
#include "assetgen/sound_effects.h"
#include "assetgen/noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assetgen/asset_list.h"

namespace assetgen {

namespace {
constexpr double kRate = kSampleRate, kPi = 3.14159265358979;

std::vector<float> samplesFor(double seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * kRate)); }

// Peaks just under full scale, with a few milliseconds of fade at the end so nothing clicks.
std::vector<float> finished(std::vector<float> samples, float peakLevel) {
    // The floor avoids dividing by zero on silence. The peak is taken before the fade, so one
    // inside the last 4 ms would come out lower.
    float peak = 1e-6f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    const std::size_t fade = static_cast<std::size_t>(0.004 * kRate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t left = samples.size() - i;
        const float tail = left < fade ? static_cast<float>(left) / fade : 1.0f;
        samples[i] *= peakLevel / peak * tail;
    }
    return samples;
}
}  // namespace

std::vector<float> shotEffect() {
    std::vector<float> out = samplesFor(0.22);
    Noise noise{7};
    double phase = 0, low = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        // Adding up the phase keeps the wave unbroken while the pitch slides from 2160 Hz towards
        // 260; after 35 ms it is near 959 Hz.
        phase += (260 + 1900 * std::exp(-t / 0.035)) / kRate;
        const double square = std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0;
        low += 0.3 * (square - low);
        const double zap = low * std::exp(-t / 0.06);
        const double puff = noise.next() * std::exp(-t / 0.012) * 0.6;
        out[i] = static_cast<float>(zap + puff);
    }
    return finished(out, 0.8f);
}

std::vector<float> hitEffect() {
    std::vector<float> out = samplesFor(0.7);
    Noise noise{11};
    double thump = 0, low = 0, ping = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        thump += (42 + 110 * std::exp(-t / 0.04)) / kRate;
        const double body = std::sin(2 * kPi * thump) * std::exp(-t / 0.12);
        // The low-pass closes as it goes, from a factor of 0.58 towards 0.08, so the noise turns
        // duller while it fades.
        low += (0.08 + 0.5 * std::exp(-t / 0.05)) * (noise.next() - low);
        const double crunch = low * std::exp(-t / 0.18) * 1.4;
        ping += 1760 / kRate;
        // The modulator runs at 2.76 times the 1760 Hz carrier; a ratio that is not whole puts
        // overtones off the harmonic series, hence the glassy ring.
        const double glass =
            std::sin(2 * kPi * ping + 2.0 * std::sin(2 * kPi * ping * 2.76)) * std::exp(-t / 0.08) * 0.25;
        out[i] = static_cast<float>(std::tanh((body + crunch + glass) * 1.8));
    }
    return finished(out, 0.85f);
}

std::vector<float> menuMoveEffect() {
    std::vector<float> out = samplesFor(0.07);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        phase += 1320 / kRate;
        const double tone = std::sin(2 * kPi * phase) + 0.3 * std::sin(4 * kPi * phase);
        out[i] = static_cast<float>(tone * std::min(1.0, t / 0.002) * std::exp(-t / 0.018));
    }
    return finished(out, 0.55f);
}

std::vector<float> confirmEffect() {
    std::vector<float> out = samplesFor(0.5);
    for (const auto& [start, hz] : {std::pair{0.0, 880.0}, std::pair{0.07, 1318.5}}) {
        double phase = 0;
        for (std::size_t i = static_cast<std::size_t>(start * kRate); i < out.size(); ++i) {
            const double t = i / kRate - start;
            phase += hz / kRate;
            // The modulation fades faster than the tone, 0.05 s against 0.14, so a bright strike
            // settles into a plain sine.
            const double bell = std::sin(2 * kPi * phase + 1.2 * std::exp(-t / 0.05) * std::sin(2 * kPi * phase * 2));
            out[i] += static_cast<float>(bell * std::min(1.0, t / 0.002) * std::exp(-t / 0.14));
        }
    }
    return finished(out, 0.7f);
}

std::vector<float> levelUpEffect() {
    std::vector<float> out = samplesFor(1.1);
    const double notes[] = {523.25, 659.26, 783.99, 1046.5, 1318.5};
    for (int n = 0; n < 5; ++n) {
        // Starts fall at 0, 65, 130, 195 and 260 ms; the sparkle's 0.26 below repeats the last
        // one, so change both together.
        const double start = 0.065 * n;
        const double hold = n == 4 ? 0.6 : 0.06;
        double phase = 0;
        for (std::size_t i = static_cast<std::size_t>(start * kRate); i < out.size(); ++i) {
            const double t = i / kRate - start;
            phase += notes[n] * (1 + 0.004 * std::sin(2 * kPi * 6 * t)) / kRate;
            // High for a quarter of the cycle at 1 and low for the rest at -0.33, which averages
            // almost to zero.
            const double pulse = std::fmod(phase, 1.0) < 0.25 ? 1.0 : -0.33;
            const double env =
                std::min(1.0, t / 0.003) * (t < hold ? 1.0 : std::exp(-(t - hold) / 0.08)) * std::exp(-t / 0.5);
            out[i] += static_cast<float>(pulse * env * 0.5);
        }
    }
    // A sparkle on top of the last note.
    Noise noise{5};
    double high = 0;
    for (std::size_t i = static_cast<std::size_t>(0.26 * kRate); i < out.size(); ++i) {
        const double t = i / kRate - 0.26;
        const float n = noise.next();
        // Subtracting the previous noise sample thins out the low part and leaves a hiss, so high
        // must be updated only after this line.
        const double sparkle = (n - high) * std::exp(-t / 0.25) * 0.12 * (0.5 + 0.5 * std::sin(2 * kPi * 23 * t));
        high = n;
        out[i] += static_cast<float>(sparkle);
    }
    return finished(out, 0.75f);
}

}  // namespace assetgen
