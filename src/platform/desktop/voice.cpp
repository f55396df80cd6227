/*
 * Plays a sound on an OpenAL source by cycling a few buffers through its queue. startVoice()
 * rewinds and fills them; feedVoice() must then be called regularly to refill those already
 * played. Both go through queueNext(), which takes frames from the decoded samples or from the
 * voice's decoder. `drained` means nothing more will be read, while `active` lasts until
 * feedVoice() finds the queue empty or the voice is stopped.
 */
#include "platform/desktop/voice.h"

#include <AL/al.h>

#include <algorithm>
#include <cstring>

namespace platform::audio {
namespace {

// Shared by all voices: alBufferData() copies the samples, so it is free again at once, but two
// threads must not queue together.
std::vector<std::int16_t> gScratch;

// A tenth of a second, 4410 frames at 44100 Hz; at least 1, so that a tiny rate still moves on.
int chunkFrames(const SoundData& data) { return std::max(1, data.rate / 10); }

long long loopStartFrame(const SoundData& data) {
    // 1500 ms at 44100 Hz gives frame 66150. A negative `frames` (length unknown) skips the check
    // against the end.
    long long frame = static_cast<long long>(data.loopStartMillis) * data.rate / 1000;
    // A loop start past the end would leave nothing to loop: loop the whole sound instead.
    if (frame < 0 || (data.frames >= 0 && frame >= data.frames)) return 0;
    return frame;
}

// Counts are in frames, one sample per channel; 0 means the end, or no decoder to read from.
int readOnce(Voice& voice, const SoundData& data, std::int16_t* out, int maxFrames) {
    if (data.streamed) return voice.decoder ? voice.decoder->read(out, maxFrames) : 0;
    long long total = static_cast<long long>(data.pcm.size()) / data.channels;
    long long n = std::min<long long>(maxFrames, total - voice.position);
    if (n <= 0) return 0;
    std::memcpy(out, data.pcm.data() + voice.position * data.channels,
                static_cast<std::size_t>(n * data.channels) * sizeof(std::int16_t));
    voice.position += n;
    return static_cast<int>(n);
}

bool rewind(Voice& voice, const SoundData& data, long long frame) {
    if (!data.streamed) {
        voice.position = frame;
        return true;
    }
    return voice.decoder && voice.decoder->seek(frame);
}

// Fills `out` with the next frames; a looping voice goes on at the loop start with the very next
// sample, which is what keeps the seam free of gaps and clicks.
int readFrames(Voice& voice, const SoundData& data, std::int16_t* out, int maxFrames) {
    // With 4410 frames wanted and 1000 left, a looping voice takes those, rewinds, and fills the
    // other 3410 from the loop start.
    int got = 0;
    bool wrapped = false;
    while (got < maxFrames) {
        int n = readOnce(voice, data, out + got * data.channels, maxFrames - got);
        if (n > 0) {
            got += n;
            wrapped = false;
            continue;
        }
        // Nothing after a fresh wrap means an empty loop: stop rather than spin.
        if (!voice.looping || wrapped || !rewind(voice, data, loopStartFrame(data))) break;
        wrapped = true;
    }
    if (got < maxFrames) voice.drained = true;
    return got;
}

// False leaves `buffer` out of the queue.
bool queueNext(Voice& voice, const SoundData& data, unsigned buffer) {
    if (voice.drained) return false;
    int frames = chunkFrames(data);
    gScratch.resize(static_cast<std::size_t>(frames * data.channels));
    int n = readFrames(voice, data, gScratch.data(), frames);
    if (n <= 0) return false;
    ALenum format = data.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, gScratch.data(), static_cast<ALsizei>(n * data.channels * sizeof(std::int16_t)),
                 data.rate);
    ALuint id = buffer;
    alSourceQueueBuffers(voice.source, 1, &id);
    return true;
}

}  // namespace

bool createVoice(Voice& voice) {
    // Clears an older error, so that the check below speaks for alGenSources() alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return false;
    ALuint buffers[kQueueBuffers] = {};
    alGenBuffers(kQueueBuffers, buffers);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        return false;
    }
    voice.source = source;
    for (int i = 0; i < kQueueBuffers; ++i) voice.buffers[i] = buffers[i];
    // The game's sounds are not placed in space: keep them at the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    return true;
}

void destroyVoice(Voice& voice) {
    if (voice.source) {
        ALuint source = voice.source;
        alSourceStop(source);
        // Detaches the queue first: OpenAL refuses to delete a buffer still attached to a source.
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        ALuint buffers[kQueueBuffers];
        for (int i = 0; i < kQueueBuffers; ++i) buffers[i] = voice.buffers[i];
        alDeleteBuffers(kQueueBuffers, buffers);
    }
    voice = Voice{};
}

void startVoice(Voice& voice, const SoundData& data, bool looping, float gain, float pitch, bool held) {
    stopVoice(voice);
    if (!voice.source) return;
    if (data.streamed) {
        if (!voice.decoder) voice.decoder = std::make_unique<OggDecoder>();
        // The decoder stays open between plays, so a later start only seeks back to 0.
        if (!voice.decoder->isOpen() && !voice.decoder->open(data.path)) return;
        if (!voice.decoder->seek(0)) return;
    }
    voice.position = 0;
    voice.looping = looping;
    voice.drained = false;
    int queued = 0;
    // A sound of 0.15 s needs two buffers, the second half full; any others stay unqueued until
    // the next start.
    for (unsigned buffer : voice.buffers)
        if (queueNext(voice, data, buffer)) ++queued;
    if (queued == 0) return;
    alSourcef(voice.source, AL_GAIN, gain);
    alSourcef(voice.source, AL_PITCH, pitch);
    voice.active = true;
    // A held voice counts as active without being played here; resumeVoice() plays it.
    if (!held) alSourcePlay(voice.source);
}

void stopVoice(Voice& voice) {
    voice.active = false;
    if (!voice.source) return;
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
}

void holdVoice(Voice& voice) {
    if (voice.active) alSourcePause(voice.source);
}

void resumeVoice(Voice& voice) {
    if (voice.active) alSourcePlay(voice.source);
}

void feedVoice(Voice& voice, const SoundData& data, bool held) {
    if (!voice.active) return;
    ALint processed = 0;
    alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice.source, 1, &buffer);
        // Once the voice is drained the buffer is not queued again, so the queue shrinks until the
        // play ends below.
        queueNext(voice, data, buffer);
    }
    ALint queued = 0;
    alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
    if (queued == 0) {
        voice.active = false;
        return;
    }
    ALint state = 0;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    // A source stops by itself when its queue runs out before a refill; frames queued since then
    // need a new start. A paused source is not in this state and stays paused.
    if (!held && state == AL_STOPPED) alSourcePlay(voice.source);
}

}  // namespace platform::audio
