#pragma once
// One playback of a sound: an OpenAL source fed through a short queue of buffers, so long music
// is decoded while it plays and a loop can continue at its loop start without a gap.

#include "platform/desktop/ogg_decoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

// Four buffers of a tenth of a second: a frame that stalls for 200 ms still finds music queued.
constexpr int kQueueBuffers = 4;

// What a sound handle plays: either the whole sound decoded in memory (short effects) or the
// file, decoded while it plays (music).
struct SoundData {
    std::string path;
    int rate = 0;
    int channels = 0;
    long long frames = -1;  // -1 when unknown
    bool streamed = false;
    std::vector<std::int16_t> pcm;
    int loopStartMillis = 0;
};

struct Voice {
    unsigned source = 0;  // 0 = no OpenAL source (no device, or none left)
    unsigned buffers[kQueueBuffers] = {};
    bool active = false;  // started and not yet run out; may be held silent
    bool looping = false;
    bool drained = false;  // everything there is to play has been queued
    long long order = 0;   // when it was started: the oldest play is the one cut
    long long position = 0;
    std::unique_ptr<OggDecoder> decoder;
};

bool createVoice(Voice& voice);
void destroyVoice(Voice& voice);
// From the start. A held voice is queued but waits for resumeVoice.
void startVoice(Voice& voice, const SoundData& data, bool looping, float gain, float pitch, bool held);
void stopVoice(Voice& voice);
void holdVoice(Voice& voice);
void resumeVoice(Voice& voice);
// Requeues the buffers the mixer has finished with; restarts a source that ran dry.
void feedVoice(Voice& voice, const SoundData& data, bool held);

}  // namespace platform::audio
