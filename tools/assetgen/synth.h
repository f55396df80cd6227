#pragma once
// The instruments: each note is synthesised on its own, from its parameters and its own noise
// seed, so the same note always comes out the same wherever it stands in a track.

#include <cstdint>
#include <vector>

namespace assetgen {

enum class Voice {
    Lead,    // two detuned saws through a swept filter, with vibrato
    Chip,    // narrow pulse, bright and clean
    Bass,    // saw and sub square, plucky filter
    Acid,    // resonant saw bass with a sharp sweep
    Pad,     // wide detuned saws, slow swell
    Pluck,   // short filtered saw for arpeggios
    Bell,    // inharmonic FM, music-box ring
    EPiano,  // soft FM tine
    Kick,
    Snare,
    Clap,
    Hat,
    OpenHat,
    Crash,
    Tom,
    Shaker,
};

struct NoteEvent {
    double beat = 0;   // start, in beats
    double beats = 1;  // held length, in beats (drums ignore it)
    int pitch = 60;    // MIDI note number
    float velocity = 1;
    Voice voice = Voice::Lead;
    float pan = 0;   // -1 left .. +1 right
    float echo = 0;  // share sent to the echo
    std::uint32_t seed = 1;
};

// Stereo buffers the notes are mixed into, plus the echo send.
struct MixBuffers {
    std::vector<float> left, right, echoLeft, echoRight;
    explicit MixBuffers(std::size_t frames) : left(frames), right(frames), echoLeft(frames), echoRight(frames) {}
};

// Adds one note, starting at `startFrame`; `heldSeconds` is how long the key is down.
void renderNote(const NoteEvent& note, std::size_t startFrame, double heldSeconds, MixBuffers& mix);

}  // namespace assetgen
