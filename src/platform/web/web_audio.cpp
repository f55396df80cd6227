// Sound of the page, on Web Audio: the browser decodes the Ogg Vorbis files itself (the page
// has no Vorbis decoder of its own), mixes, loops from a loop start and changes the playback
// rate. Each handle holds a few voices, as on the desktop: an effect fired again while it still
// sounds overlaps itself; when all are busy the oldest play is cut. The player's music and
// effects volumes (the page's settings) scale what the game sets, as the desktop's mixer does.

#include "platform/audio/loudness.h"
#include "platform/audio/audio_device.h"
#include "platform/platform.h"
#include "platform/settings/player_settings.h"
#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace audio {
namespace {

constexpr int kMaxVoices = 16;

// The JavaScript in EM_JS and EM_ASM is written as JavaScript: clang-format would read it as C++.
// clang-format off
// Browsers keep a page's sound suspended until the player has pressed something on it.
EM_JS(void, startContext, (), {
    if (TORUMERIKA.audio) return;
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) {
        console.error("torumerika: this browser has no Web Audio; playing silently");
        return;
    }
    const audio = {context: new AudioContextClass(), sounds: [], plays: 0};
    TORUMERIKA.audio = audio;
    if (TORUMERIKA.watchSound) TORUMERIKA.watchSound(audio.context);
    // Only these give the page the player's activation: a touchstart does not, so a finger's
    // first tap starts the sound when it lifts.
    const wake = () => { if (audio.context.state === "suspended") audio.context.resume(); };
    for (const kind of ["keydown", "mousedown", "pointerup", "touchend", "click"])
        window.addEventListener(kind, wake, true);
});

EM_JS(void, stopContext, (), {
    const audio = TORUMERIKA.audio;
    if (!audio) return;
    audio.context.close();
    TORUMERIKA.audio = null;
});

// -1 when the file is missing or is not Ogg Vorbis; otherwise a handle whose sound is ready as
// soon as the browser has decoded it (a play asked for before then starts at that moment). The
// music the page fetches while the splash plays (web_loading.js) is not here yet when the game
// loads it: its handle waits for the file, and a play asked for meanwhile starts when it comes.
EM_JS(int, addSound, (const char* pathText, int voices), {
    const audio = TORUMERIKA.audio;
    const path = UTF8ToString(pathText);
    const fullPath = PATH_FS.resolve(path);
    let bytes = null;
    try {
        bytes = FS.readFile(path);
    } catch (error) {
        if (!TORUMERIKA.loading.comesLater(fullPath)) return -1;
    }
    const rate = bytes ? TORUMERIKA.vorbisRate(bytes) : 0;
    if (bytes && rate <= 0) {
        console.error("torumerika: " + path + " is not an Ogg Vorbis sound; it stays silent");
        return -1;
    }
    const sound = {path, rate, buffer: null, gain: 1, pitch: 1, hz: -1, held: false,
                   loopStart: 0, voices: []};
    if (audio) {
        for (let i = 0; i < voices; ++i) {
            const gain = audio.context.createGain();
            gain.connect(audio.context.destination);
            sound.voices.push({gain, source: null, active: false, order: 0, pending: null,
                               askedFrame: -1});
        }
        if (bytes) TORUMERIKA.decodeSound(sound, bytes);
        else TORUMERIKA.loading.whenHere(fullPath, (late) => TORUMERIKA.soundArrived(sound, late));
    }
    const sounds = audio ? audio.sounds : (TORUMERIKA.silentSounds = TORUMERIKA.silentSounds || []);
    sounds.push(sound);
    return sounds.length - 1;
});

EM_JS(void, playOn, (int handle, int loop), {
    const audio = TORUMERIKA.audio;
    const sound = audio && audio.sounds[handle];
    if (!sound || sound.voices.length === 0) return;
    let voice = sound.voices.find((v) => !v.active);
    if (!voice) voice = sound.voices.reduce((a, b) => (b.order < a.order ? b : a));
    TORUMERIKA.stopVoice(voice);
    voice.active = true;
    voice.order = ++audio.plays;
    if (sound.buffer) TORUMERIKA.startVoice(sound, voice, loop !== 0);
    else {
        voice.pending = loop !== 0;
        voice.askedFrame = TORUMERIKA.frame;
    }
});

EM_JS(void, stopAll, (int handle), {
    const sound = TORUMERIKA.audio && TORUMERIKA.audio.sounds[handle];
    if (sound) for (const voice of sound.voices) TORUMERIKA.stopVoice(voice);
});

EM_JS(void, setGain, (int handle, float gain, int music), {
    const sound = TORUMERIKA.audio && TORUMERIKA.audio.sounds[handle];
    if (!sound) return;
    sound.gain = gain;
    sound.music = music !== 0;
    for (const voice of sound.voices) voice.gain.gain.value = gain;
});

EM_JS(void, setLoopStart, (int handle, int milliseconds), {
    const sound = TORUMERIKA.audio && TORUMERIKA.audio.sounds[handle];
    if (sound) sound.loopStart = milliseconds / 1000;
});

// hz = -1: the file's own rate; 0 or below: silent, keeping its place (the pitch ramp can run
// past zero).
EM_JS(void, setFrequency, (int handle, int hz), {
    const sound = TORUMERIKA.audio && TORUMERIKA.audio.sounds[handle];
    if (!sound) return;
    sound.held = hz !== -1 && hz <= 0;
    sound.hz = hz;
    // A sound still on its way has no rate yet: its pitch is set when it comes.
    if (!sound.held) sound.pitch = hz === -1 || sound.rate <= 0 ? 1 : hz / sound.rate;
    for (const voice of sound.voices)
        if (voice.source) voice.source.playbackRate.value = sound.held ? 0 : sound.pitch;
});

// A hidden page goes quiet: the context holds every voice where it stands until shown again.
EM_JS(void, holdContext, (int on), {
    const audio = TORUMERIKA.audio;
    if (!audio) return;
    if (on) audio.context.suspend();
    else audio.context.resume();
});

// What the game set for each handle; the player's volumes scale it.
struct Loudness {
    int volume = 255;
    bool music = false;  // follows the music volume, else the effects volume
};
std::vector<Loudness> gLoudness;

void applyGain(int handle) {
    if (handle < 0 || handle >= static_cast<int>(gLoudness.size())) return;
    const Loudness& l = gLoudness[static_cast<std::size_t>(handle)];
    const int percent = l.music ? settings().musicVolume : settings().effectsVolume;
    setGain(handle, gainOf(l.volume * percent / 100.0), l.music ? 1 : 0);
}

}  // namespace

void followPlayerVolumes() {
    for (int handle = 0; handle < static_cast<int>(gLoudness.size()); ++handle) applyGain(handle);
}

void start() {
    startContext();
}

void stop() {
    stopContext();
    gLoudness.clear();
}

// The browser mixes and feeds its own voices.
void service() {}

void silence(bool on) { holdContext(on ? 1 : 0); }

void applyVolumes() { followPlayerVolumes(); }

}  // namespace audio

// The page fetches and decodes each sound itself, already off the game's thread.
void prefetchSound(const char*) {}

int loadSound(const char* path, int buffers) {
    if (!path) return -1;
    const int sound = audio::addSound(path, std::clamp(buffers, 1, audio::kMaxVoices));
    if (sound < 0) return -1;
    audio::gLoudness.resize(std::max(audio::gLoudness.size(), static_cast<std::size_t>(sound) + 1));
    audio::applyGain(sound);
    return sound;
}

void setSoundVolume(int sound, int volume) {
    if (sound < 0 || sound >= static_cast<int>(audio::gLoudness.size())) return;
    audio::gLoudness[static_cast<std::size_t>(sound)].volume = volume;
    audio::applyGain(sound);
}

void setSoundLoopStart(int sound, int milliseconds) {
    if (sound >= 0) audio::setLoopStart(sound, std::max(0, milliseconds));
}

void playSound(int sound, Play mode) {
    if (sound >= 0) audio::playOn(sound, mode == Play::Loop ? 1 : 0);
}

void stopSound(int sound) {
    if (sound >= 0) audio::stopAll(sound);
}

void setSoundFrequency(int sound, int hz) {
    if (sound >= 0) audio::setFrequency(sound, hz);
}

void markAsMusic(int sound) {
    if (sound < 0 || sound >= static_cast<int>(audio::gLoudness.size())) return;
    audio::gLoudness[static_cast<std::size_t>(sound)].music = true;
    audio::applyGain(sound);
}

}  // namespace platform
// clang-format on
