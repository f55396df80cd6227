/*
 * Turns one note into sound, computing its samples in turn and adding them to shared stereo and
 * echo buffers. renderNote picks a length and gain for the voice, then runs a loop whose switch
 * holds the recipe of the instrument. Oscillator and Filter carry state from sample to sample,
 * while envelopes, cutoffs and swept pitches are refreshed once in 16 samples and held in between.
 * That state is local to the call, so notes meet only where they are summed.
 */
#include "assetgen/synth.h"
#include "assetgen/noise.h"

#include <algorithm>
#include <cmath>

#include "assetgen/asset_list.h"

namespace assetgen {

namespace {
constexpr double kRate = kSampleRate;
constexpr double kPi = 3.14159265358979;

double frequency(double pitch) { return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0); }

// Smooths the jump of a waveform at phase 0, which would otherwise alias. t is the phase in cycles
// and dt its step per sample; the result is nonzero only within one step of the jump, running from
// 0 up to 1 just before it and from -1 back to 0 just after.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A band-limited saw or pulse at a changing frequency.
struct Oscillator {
    double phase = 0;
    double saw(double hz) {
        const double dt = hz / kRate;
        // A saw falls from 1 to -1 at the wrap. At phase 0 this gives -1 - (-1) = 0, the middle of
        // the jump, instead of a hard edge.
        const double value = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return value;
    }
    double pulse(double hz, double width) {
        const double dt = hz / kRate;
        double value = phase < width ? 1.0 : -1.0;
        value += polyBlep(phase, dt);
        // Phase measured from the falling edge, wrapped back into 0..1 so polyBlep also sees the
        // approach to it: width 0.25 at phase 0.1 gives 0.85.
        double shifted = phase - width;
        if (shifted < 0) shifted += 1.0;
        value -= polyBlep(shifted, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return value;
    }
};

// Zero-delay state-variable filter. Its cutoff is a control value, set every few samples.
struct Filter {
    double ic1 = 0, ic2 = 0;
    double low = 0, band = 0, high = 0;
    // With these starting values low and band stay at zero, so set() has to come before the first
    // run(); renderNote does this because sample 0 is a control sample.
    double k = 1, a1 = 1, a2 = 0, a3 = 0;
    void set(double cutoff, double q) {
        // tan() shoots up toward half the sample rate; stopping at 0.45 of it keeps g at about 6.3
        // or less.
        cutoff = std::clamp(cutoff, 20.0, kRate * 0.45);
        const double g = std::tan(kPi * cutoff / kRate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void run(double input) {
        const double v3 = input - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        high = input - k * v1 - v2;
    }
};

// Attack, decay to sustain while held, then release.
double adsr(double t, double held, double attack, double decay, double sustain, double release) {
    auto levelAt = [&](double u) {
        if (u < attack) return u / attack;
        return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < held) return levelAt(t);
    const double tail = t - held;
    // Release starts from the level reached at key-up, so a key lifted halfway through the attack
    // fades from 0.5 rather than jumping to 1. The clamped ramp forces true zero after six release
    // times; for Lead that is 0.72 s, inside the 0.8 s toneOf allows.
    return levelAt(held) * std::exp(-tail / release) * std::clamp(1.0 - tail / (release * 6.0), 0.0, 1.0);
}

struct Tone {
    double seconds;  // how long the voice sounds in all
    float gain;
};

// Pitched voices last for the held time plus a tail that must outlast their release, or the end
// would be cut off; the drums, from Kick on, have fixed lengths and ignore held.
Tone toneOf(Voice voice, double held) {
    switch (voice) {
        case Voice::Lead: return {held + 0.8, 0.22f};
        case Voice::Chip: return {held + 0.5, 0.16f};
        case Voice::Bass: return {held + 0.3, 0.34f};
        case Voice::Acid: return {held + 0.3, 0.26f};
        case Voice::Pad: return {held + 3.6, 0.07f};
        case Voice::Pluck: return {held + 0.9, 0.14f};
        case Voice::Bell: return {held + 3.0, 0.20f};
        case Voice::EPiano: return {held + 2.0, 0.20f};
        case Voice::Kick: return {0.45, 0.85f};
        case Voice::Snare: return {0.35, 0.42f};
        case Voice::Clap: return {0.35, 0.36f};
        case Voice::Hat: return {0.09, 0.13f};
        case Voice::OpenHat: return {0.45, 0.12f};
        case Voice::Crash: return {2.2, 0.20f};
        case Voice::Tom: return {0.5, 0.45f};
        case Voice::Shaker: return {0.12, 0.08f};
    }
    return {held, 0.1f};
}
}  // namespace

// Adds into the buffers, so overlapping notes sum. A note that runs past the end is cut there, and
// the four buffers must be of equal length because only left is checked.
void renderNote(const NoteEvent& note, std::size_t startFrame, double held, MixBuffers& mix) {
    const Tone tone = toneOf(note.voice, held);
    const std::size_t frames = static_cast<std::size_t>(tone.seconds * kRate);
    const double hz = frequency(note.pitch);
    Noise noise{note.seed * 2654435761u + 12345u};
    Oscillator osc[4];
    Filter filter, filter2;
    double fmPhase = 0, carrierPhase = 0;
    // Scattered starting phases keep detuned saws from lining up at the onset. These four draws
    // advance the noise for drums too, so adding or removing one changes their sound.
    for (int i = 0; i < 4; ++i) osc[i].phase = (noise.next() + 1.0) * 0.5;
    const float gain = tone.gain * note.velocity;
    // Equal-power panning scaled to 1 at the centre: pan 0 gives about 1 on both sides, pan -1
    // gives 1.4142 left and 0 right.
    const float panLeft = static_cast<float>(std::cos((note.pan + 1) * kPi / 4)) * 1.4142f;
    const float panRight = static_cast<float>(std::sin((note.pan + 1) * kPi / 4)) * 1.4142f;
    double lastLow = 0;
    // Control values (envelopes, cutoffs, pitch sweeps) move every kControl samples; the
    // oscillators and filters run every sample.
    constexpr std::size_t kControl = 16;
    double env = 0, env2 = 0, pitchHz = hz, index = 0;
    float blockPeak = 0;

    for (std::size_t i = 0; i < frames && startFrame + i < mix.left.size(); ++i) {
        const double t = i / kRate;
        const bool control = i % kControl == 0;
        if (control && i > 0 && i % 1024 == 0) {
            // Stop once the note has died away, well before its nominal end.
            if (t > held + 0.05 && blockPeak < 1e-5f) break;
            // Each test must look at its own 1024 samples; a peak carried over from the onset
            // would keep the early stop from firing.
            blockPeak = 0;
        }
        double left = 0, right = 0;  // stereo voices fill both; mono ones fill `left` only
        bool stereo = false;
        switch (note.voice) {
            case Voice::Lead: {
                if (control) {
                    pitchHz = hz * (1.0 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::clamp((t - 0.18) / 0.3, 0.0, 1.0));
                    env = adsr(t, held, 0.008, 0.25, 0.7, 0.12);
                    filter.set(900 + 4200 * std::exp(-t / 0.18) + 1400 * env, 1.1);
                }
                filter.run(osc[0].saw(pitchHz * 1.004) + osc[1].saw(pitchHz * 0.996) +
                           0.4 * osc[2].pulse(pitchHz * 0.5, 0.5));
                left = filter.low * env * 0.5;
                break;
            }
            case Voice::Chip: {
                if (control) {
                    env = adsr(t, held, 0.004, 0.15, 0.6, 0.08);
                    filter.set(6000, 0.7);
                }
                filter.run(osc[0].pulse(hz, 0.25));
                left = filter.low * env;
                break;
            }
            case Voice::Bass: {
                if (control) {
                    env = adsr(t, held, 0.003, 0.2, 0.75, 0.04);
                    filter.set(220 + 2000 * std::exp(-t / 0.09), 1.2);
                }
                filter.run(osc[0].saw(hz) + 0.6 * osc[1].pulse(hz * 0.5, 0.5));
                left = filter.low * env * 0.6;
                break;
            }
            case Voice::Acid: {
                if (control) {
                    env = adsr(t, held, 0.002, 0.12, 0.6, 0.03);
                    filter.set(260 + 2600 * note.velocity * std::exp(-t / 0.11), 5.5);
                }
                filter.run(osc[0].saw(hz));
                // tanh tames the resonant peaks; env is applied after it so the amount of
                // distortion does not fade with the note.
                left = std::tanh(filter.low * 1.6) * env * 0.6;
                break;
            }
            case Voice::Pad: {
                if (control) {
                    env = adsr(t, held, 0.6, 1.0, 0.85, 0.5);
                    filter.set(1300 + 300 * std::sin(2 * kPi * 0.2 * t), 0.8);
                    filter2.set(1300 + 300 * std::cos(2 * kPi * 0.23 * t), 0.8);
                }
                filter.run(osc[0].saw(hz * 1.006) + osc[1].saw(hz * 0.997));
                filter2.run(osc[2].saw(hz * 0.994) + osc[3].saw(hz * 1.003));
                left = filter.low * env;
                right = filter2.low * env;
                stereo = true;
                break;
            }
            case Voice::Pluck: {
                if (control) {
                    env = adsr(t, held, 0.002, 0.18, 0.0, 0.1);
                    filter.set(500 + 5000 * std::exp(-t / 0.07), 1.0);
                }
                filter.run(osc[0].saw(hz) + 0.5 * osc[1].saw(hz * 2.003));
                left = filter.low * env;
                break;
            }
            case Voice::Bell:
            case Voice::EPiano: {
                const bool bell = note.voice == Voice::Bell;
                if (control) {
                    index = bell ? 0.6 + 2.4 * std::exp(-t / 0.12) : 0.3 + 1.5 * std::exp(-t / 0.25);
                    env = std::min(1.0, t / (bell ? 0.002 : 0.003)) * std::exp(-t / (bell ? 0.9 : 1.6)) *
                          (t < held ? 1.0 : std::exp(-(t - held) / (bell ? 0.6 : 0.25)));
                    // For EPiano the left side gets env2 and the right 2 - env2, so the tremolo
                    // moves between the sides, 1.12 against 0.88 at its widest, while their sum
                    // stays constant.
                    env2 = bell ? 1.0 : 1.0 + 0.12 * std::sin(2 * kPi * 4.5 * t);
                }
                // A modulator at 3.5 times the pitch puts partials at ratios such as 2.5 and 4.5,
                // hence the metallic ring; at 1.0 they stay harmonic.
                fmPhase += hz * (bell ? 3.5 : 1.0) / kRate;
                carrierPhase += hz / kRate;
                const double value = std::sin(2 * kPi * carrierPhase + std::sin(2 * kPi * fmPhase) * index) * env;
                left = value * env2;
                right = value * (2.0 - env2);
                stereo = true;
                break;
            }
            case Voice::Kick: {
                if (control) {
                    pitchHz = 48 + 120 * std::exp(-t / 0.03);
                    env = std::exp(-t / 0.26);
                    env2 = std::exp(-t / 0.003) * 0.4;
                }
                // Adding up phase keeps the wave continuous while the pitch falls from 168 toward
                // 48 Hz; multiplying the current pitch by t would make it jump.
                carrierPhase += pitchHz / kRate;
                left = std::tanh((std::sin(2 * kPi * carrierPhase) * env + noise.next() * env2) * 1.5);
                break;
            }
            case Voice::Snare: {
                if (control) {
                    env = std::exp(-t / 0.05) * 0.6;
                    env2 = std::exp(-t / 0.11);
                    filter.set(5200, 0.7);
                }
                carrierPhase += 190 / kRate;
                filter.run(noise.next());
                left = std::sin(2 * kPi * carrierPhase) * env + (filter.low - 0.5 * lastLow) * env2;
                lastLow = filter.low;
                break;
            }
            case Voice::Clap: {
                if (control) {
                    // Rebuilt at each control step: three bursts 11 ms apart, then a longer tail
                    // from the third. Taking the maximum keeps overlapping bursts from piling up.
                    env = 0;
                    for (double start : {0.0, 0.011, 0.022})
                        if (t >= start) env = std::max(env, std::exp(-(t - start) / 0.008));
                    env = std::max(env, t > 0.022 ? 0.6 * std::exp(-(t - 0.022) / 0.09) : 0.0);
                    filter.set(1300, 2.0);
                }
                filter.run(noise.next());
                left = filter.band * env * 2.0;
                break;
            }
            case Voice::Hat:
            case Voice::OpenHat:
            case Voice::Shaker: {
                if (control) {
                    const double decay = note.voice == Voice::Hat ? 0.022 : note.voice == Voice::OpenHat ? 0.16 : 0.035;
                    env = std::exp(-t / decay) * (note.voice == Voice::Shaker ? std::min(1.0, t / 0.015) : 1.0);
                    filter.set(note.voice == Voice::Shaker ? 6000 : 8000, 0.8);
                }
                filter.run(noise.next());
                left = filter.high * env;
                break;
            }
            case Voice::Crash: {
                if (control) {
                    env = std::exp(-t / 0.6) * std::min(1.0, t / 0.002);
                    filter.set(7000, 0.6);
                }
                double metal = 0;
                // Gives 540, 739.8, 1339.2 and 2338.2 Hz, whose uneven ratios clang instead of
                // forming a chord.
                for (int k = 0; k < 4; ++k) metal += osc[k].pulse(540.0 * (1 + 0.37 * k * k), 0.5);
                filter.run(noise.next() + 0.15 * metal);
                left = filter.high * env;
                break;
            }
            case Voice::Tom: {
                if (control) {
                    pitchHz = hz * (1 + 0.5 * std::exp(-t / 0.04));
                    env = std::exp(-t / 0.2);
                    env2 = 0.2 * std::exp(-t / 0.01);
                }
                carrierPhase += pitchHz / kRate;
                left = std::sin(2 * kPi * carrierPhase) * env + noise.next() * env2;
                break;
            }
        }
        if (!stereo) right = left;
        const float l = static_cast<float>(left) * gain * panLeft;
        const float r = static_cast<float>(right) * gain * panRight;
        blockPeak = std::max(blockPeak, std::fabs(l) + std::fabs(r));
        mix.left[startFrame + i] += l;
        mix.right[startFrame + i] += r;
        if (note.echo > 0) {
            // The send is taken after gain and pan, so the echo buffers receive the note at its
            // own place in the stereo field.
            mix.echoLeft[startFrame + i] += l * note.echo;
            mix.echoRight[startFrame + i] += r * note.echo;
        }
    }
}

}  // namespace assetgen
