// The platform's sound calls on OpenAL Soft. Each handle holds a few voices, so an effect fired
// again while it still sounds overlaps itself; when all are busy the oldest play is cut.

#include "platform/audio/loudness.h"
#include "platform/desktop/load_ahead.h"
#include "platform/desktop/voice.h"
#include "platform/audio/audio_device.h"
#include "platform/files/game_paths.h"
#include "platform/platform.h"
#include "platform/settings/player_settings.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace audio {
namespace {

// Sounds up to this long are decoded whole at load; longer ones (the music) are streamed.
constexpr int kWholeSeconds = 2;
constexpr int kMaxVoices = 16;
constexpr int kMaxSources = 64;

// An Ogg stream ends with a whole page flagged as the last one. A file cut short ends inside a
// page instead (the decoder drops that page without a word and plays what came before it).
bool endsWithLastPage(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    constexpr long kLongestPage = 27 + 255 + 255 * 255;
    std::vector<unsigned char> tail(kLongestPage);
    long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    long start = std::max(0L, size - kLongestPage);
    std::size_t got = 0;
    if (size > 0 && std::fseek(file, start, SEEK_SET) == 0) got = std::fread(tail.data(), 1, tail.size(), file);
    std::fclose(file);
    for (std::size_t at = got >= 27 ? got - 27 : 0; got >= 27; --at) {
        if (std::equal(tail.begin() + at, tail.begin() + at + 4, "OggS") && at + 27 <= got) {
            const std::size_t segments = tail[at + 26];
            std::size_t length = 27 + segments;
            for (std::size_t k = 0; k < segments && at + 27 + k < got; ++k) length += tail[at + 27 + k];
            if (at + length == got) return (tail[at + 5] & 0x04) != 0;
        }
        if (at == 0) break;
    }
    return false;
}

// Without a sound device nothing is played: a sound's Vorbis identification header (on the
// first page) is read for its rate and channels, and the last page's position for its length.
// False where the file is no Ogg Vorbis stream the decoder would open.
bool readHeader(const char* path, SoundData& data) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    unsigned char page[27 + 255 + 30];
    const std::size_t got = std::fread(page, 1, sizeof page, file);
    std::fclose(file);
    if (got < 27 || !std::equal(page, page + 4, "OggS") || (page[5] & 0x02) == 0) return false;
    const std::size_t body = 27 + page[26];
    if (got < body + 30 || page[body] != 1 || !std::equal(page + body + 1, page + body + 7, "vorbis")) return false;
    const unsigned char* id = page + body + 7;
    const unsigned version = id[0] | id[1] << 8 | id[2] << 16 | static_cast<unsigned>(id[3]) << 24;
    const int channels = id[4];
    const long rate = id[5] | id[6] << 8 | id[7] << 16 | static_cast<long>(id[8]) << 24;
    if (version != 0 || rate <= 0 || (channels != 1 && channels != 2)) return false;
    data.rate = static_cast<int>(rate);
    data.channels = channels;
    return true;
}

struct Sound {
    SoundData data;
    std::vector<Voice> voices;
    int volume = 255;    // as the game set it
    bool music = false;  // follows the music volume, else the effects volume
    float gain = 1.0f;   // the game's volume scaled by the player's
    float pitch = 1.0f;
    bool held = false;  // a frequency of 0 or below: silent, keeping its place
};

ALCdevice* gDevice = nullptr;
ALCcontext* gContext = nullptr;
// The device being opened on a thread of its own: what went wrong, or "".
std::future<std::string> gStarting;
std::vector<Sound> gSounds;
long long gPlays = 0;

Sound* find(int handle) {
    if (handle < 0 || handle >= static_cast<int>(gSounds.size())) return nullptr;
    return &gSounds[static_cast<std::size_t>(handle)];
}

void applyGain(Sound& sound) {
    const int percent = sound.music ? settings().musicVolume : settings().effectsVolume;
    sound.gain = gainOf(sound.volume * percent / 100.0);
    for (Voice& voice : sound.voices)
        if (voice.source) alSourcef(voice.source, AL_GAIN, sound.gain);
}

bool decodeWhole(OggDecoder& decoder, SoundData& data) {
    data.pcm.resize(static_cast<std::size_t>(data.frames * data.channels));
    long long got = 0;
    while (got < data.frames) {
        int n = decoder.read(data.pcm.data() + got * data.channels,
                             static_cast<int>(std::min<long long>(data.frames - got, 65536)));
        if (n <= 0) break;
        got += n;
    }
    data.pcm.resize(static_cast<std::size_t>(got * data.channels));
    return got > 0 || data.frames == 0;
}

// A sound read ahead, on the loading thread (load_ahead.h): a short one decoded whole, a long
// one (the music) opened, its header read. Only a sound that opened (and, short, decoded) is
// kept; anything else is loaded again, messages and all.
struct DecodedAhead {
    desktop::FileStamp stamp;
    SoundData data;
    std::unique_ptr<OggDecoder> decoder;  // open on the file, for a long sound
    bool cutShort = false;
};

std::string aheadKey(const std::string& path) { return "sound " + path; }

std::shared_ptr<DecodedAhead> decodeAhead(const std::string& path) {
    auto ahead = std::make_shared<DecodedAhead>();
    ahead->stamp = desktop::stampOf(path);
    auto decoder = std::make_unique<OggDecoder>();
    if (!decoder->open(path)) return nullptr;
    SoundData& data = ahead->data;
    data.path = path;
    data.rate = decoder->rate();
    data.channels = decoder->channels();
    data.frames = decoder->frames();
    const long long wholeLimit = static_cast<long long>(data.rate) * kWholeSeconds;
    data.streamed = data.frames < 0 || data.frames > wholeLimit;
    if (data.streamed) ahead->decoder = std::move(decoder);
    else if (!decodeWhole(*decoder, data)) return nullptr;
    ahead->cutShort = !endsWithLastPage(path.c_str());
    // Changed while it was read: not the file's state at any one moment.
    if (!(desktop::stampOf(path) == ahead->stamp)) return nullptr;
    return ahead;
}

Voice& pickVoice(Sound& sound) {
    Voice* oldest = &sound.voices.front();
    for (Voice& voice : sound.voices) {
        if (!voice.active) return voice;
        if (voice.order < oldest->order) oldest = &voice;
    }
    return *oldest;
}

// Opens the device and its context; what went wrong, or "".
std::string openDevice() {
    gDevice = alcOpenDevice(nullptr);
    if (!gDevice) return "no sound device; playing silently";
    // The game needs a few dozen plain voices and no effect sends; the mixer's defaults reserve
    // room for hundreds, which costs start-up time and memory for nothing.
    const ALCint attributes[] = {
        ALC_MONO_SOURCES, kMaxSources, ALC_STEREO_SOURCES, kMaxSources, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    gContext = alcCreateContext(gDevice, attributes);
    if (!gContext || !alcMakeContextCurrent(gContext)) {
        if (gContext) alcDestroyContext(gContext);
        alcCloseDevice(gDevice);
        gContext = nullptr;
        gDevice = nullptr;
        return "the sound device would not start; playing silently";
    }
    return "";
}

// Every call that uses the device first waits for it, and says then what went wrong.
void waitForDevice() {
    if (!gStarting.valid()) return;
    const std::string said = gStarting.get();
    if (!said.empty()) errorLine("%s", said.c_str());
}

}  // namespace

void start() {
    // Begun (then the device is not to be looked at before it is waited for), or started.
    if (gStarting.valid() || gDevice) return;
    // Opening the mixer takes milliseconds the window can use: it opens meanwhile.
    gStarting = std::async(std::launch::async, openDevice);
}

void stop() {
    waitForDevice();
    for (Sound& sound : gSounds)
        for (Voice& voice : sound.voices) destroyVoice(voice);
    gSounds.clear();
    if (gContext) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(gContext);
    }
    if (gDevice) alcCloseDevice(gDevice);
    gContext = nullptr;
    gDevice = nullptr;
}

void applyVolumes() {
    for (Sound& sound : gSounds) applyGain(sound);
}

void silence(bool on) {
    waitForDevice();
    if (gContext) alListenerf(AL_GAIN, on ? 0.0f : 1.0f);
}

void service() {
    waitForDevice();
    for (Sound& sound : gSounds)
        for (Voice& voice : sound.voices) feedVoice(voice, sound.data, sound.held);
}

namespace {

// Gives the sound its voices and a handle. `decoder`, open on the file, serves a streamed
// sound's first play.
int addSound(Sound sound, int buffers, std::unique_ptr<OggDecoder> decoder) {
    if (gDevice) {
        // Fewer voices when the mixer runs out of sources; none leaves a valid, silent handle.
        for (int i = std::clamp(buffers, 1, kMaxVoices); i > 0; --i) {
            Voice voice;
            if (!createVoice(voice)) break;
            sound.voices.push_back(std::move(voice));
        }
        if (sound.data.streamed && !sound.voices.empty() && decoder) sound.voices.front().decoder = std::move(decoder);
    }
    applyGain(sound);
    gSounds.push_back(std::move(sound));
    return static_cast<int>(gSounds.size()) - 1;
}

// A sound that will not open says why: missing, or no Ogg Vorbis. Gives the invalid handle.
int refused(const char* path) {
    if (std::FILE* file = std::fopen(path, "rb")) {
        std::fclose(file);
        errorLine("%s is not an Ogg Vorbis sound; it stays silent", path);
    } else {
        errorLine("cannot load sound %s: %s; it stays silent", path, std::strerror(errno));
    }
    return -1;
}

}  // namespace
}  // namespace audio

void prefetchSound(const char* gamePath) {
    // Without a device (none asked for) a sound's header is all a load reads.
    if (!gamePath || !(audio::gDevice || audio::gStarting.valid())) return;
    const std::string path = hostPath(gamePath);
    desktop::startAhead(audio::aheadKey(path), [path] { return std::shared_ptr<void>(audio::decodeAhead(path)); });
}

int loadSound(const char* gamePath, int buffers) {
    using namespace audio;
    if (!gamePath) return -1;
    waitForDevice();
    const std::string mapped = hostPath(gamePath);
    const char* path = mapped.c_str();
    if (auto ahead = desktop::takeAheadFrom<DecodedAhead>(aheadKey(mapped), mapped)) {
        if (ahead->cutShort) errorLine("sound %s is cut short; it plays only what is there", path);
        Sound sound;
        sound.data = std::move(ahead->data);
        // Without a device nothing is kept, as when it is loaded here.
        if (!gDevice) {
            sound.data.pcm.clear();
            sound.data.streamed = false;
        }
        return addSound(std::move(sound), buffers, std::move(ahead->decoder));
    }
    if (!gDevice) {
        Sound sound;
        sound.data.path = path;
        if (!readHeader(path, sound.data)) {
            return refused(path);
        }
        if (!endsWithLastPage(path)) errorLine("sound %s is cut short; it plays only what is there", path);
        return addSound(std::move(sound), buffers, nullptr);
    }
    auto decoder = std::make_unique<OggDecoder>();
    if (!decoder->open(path)) {
        return refused(path);
    }
    if (!endsWithLastPage(path)) errorLine("sound %s is cut short; it plays only what is there", path);
    Sound sound;
    sound.data.path = path;
    sound.data.rate = decoder->rate();
    sound.data.channels = decoder->channels();
    sound.data.frames = decoder->frames();
    if (gDevice) {
        const long long wholeLimit = static_cast<long long>(sound.data.rate) * kWholeSeconds;
        sound.data.streamed = sound.data.frames < 0 || sound.data.frames > wholeLimit;
        if (!sound.data.streamed && !decodeWhole(*decoder, sound.data)) {
            errorLine("%s could not be decoded; it stays silent", path);
        }
    }
    return addSound(std::move(sound), buffers, std::move(decoder));
}

void setSoundVolume(int handle, int volume) {
    audio::Sound* sound = audio::find(handle);
    if (!sound) return;
    sound->volume = volume;
    audio::applyGain(*sound);
}

void markAsMusic(int handle) {
    audio::Sound* sound = audio::find(handle);
    if (!sound) return;
    sound->music = true;
    audio::applyGain(*sound);
}

void setSoundLoopStart(int handle, int milliseconds) {
    if (audio::Sound* sound = audio::find(handle)) sound->data.loopStartMillis = std::max(0, milliseconds);
}

void playSound(int handle, Play mode) {
    audio::Sound* sound = audio::find(handle);
    if (!sound || sound->voices.empty()) return;
    audio::Voice& voice = audio::pickVoice(*sound);
    audio::startVoice(voice, sound->data, mode == Play::Loop, sound->gain, sound->pitch, sound->held);
    voice.order = ++audio::gPlays;
}

void stopSound(int handle) {
    audio::Sound* sound = audio::find(handle);
    if (!sound) return;
    for (audio::Voice& voice : sound->voices) audio::stopVoice(voice);
}

void setSoundFrequency(int handle, int hz) {
    audio::Sound* sound = audio::find(handle);
    if (!sound) return;
    if (hz != -1 && hz <= 0) {
        // The pitch ramp can run past zero; such a track falls silent but keeps its place.
        if (!sound->held)
            for (audio::Voice& voice : sound->voices) audio::holdVoice(voice);
        sound->held = true;
        return;
    }
    sound->pitch = hz == -1 ? 1.0f : static_cast<float>(hz) / static_cast<float>(sound->data.rate);
    for (audio::Voice& voice : sound->voices)
        if (voice.source) alSourcef(voice.source, AL_PITCH, sound->pitch);
    if (sound->held)
        for (audio::Voice& voice : sound->voices) audio::resumeVoice(voice);
    sound->held = false;
}

}  // namespace platform
