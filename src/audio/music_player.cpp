/*
 * Loads the tracks, then once per frame compares the scene with the last one seen and swaps the
 * looping track when it differs. While the wipe closes, the current track's frequency falls along
 * a quarter cosine; rampStep holds its place and each scene change restarts it. loadBank must come
 * before control, which plays through the handles it stores.
 */
#include "audio/music_player.h"

#include "app/scene_id.h"
#include "audio/portable_cos.h"
#include "platform/platform.h"

namespace {
const char* const kFiles[kTrackCount] = {
    "../Item/MORVELTIN/MORVELTIN01.ogg", "../Item/MORVELTIN/MORVELTIN02(修正).ogg",
    "../Item/MORVELTIN/MORVELTIN03.ogg", "../Item/MORVELTIN/MORVELTIN04.ogg",
    "../Item/MORVELTIN/MORVELTIN05.ogg",
};
const std::int32_t kLoopStarts[kTrackCount] = {0, 11294, 29142, 34000, 11294};

void setFrequency(std::int32_t track, std::int32_t handle, int hz) {
    platform::trace("frequency", {{"track", track}, {"hz", hz}});
    platform::setSoundFrequency(handle, hz);
}

void start(MusicPlayer& music, MusicTrack track) {
    platform::trace("music", {{"track", track}});
    platform::playSound(music.tracks[track], platform::Play::Loop);
    music.currentTrack = track;
}
}  // namespace

void MusicPlayer::loadAhead() {
    for (const char* file : kFiles) platform::prefetchSound(file);
}

void MusicPlayer::loadBank() {
    for (int i = 0; i < kTrackCount; ++i) tracks[i] = platform::loadSound(kFiles[i], 3);
    for (int i = 0; i < kTrackCount; ++i) platform::markAsMusic(tracks[i]);
    for (int i = 0; i < kTrackCount; ++i) platform::setSoundVolume(tracks[i], 170);
    for (int i = 0; i < kTrackCount; ++i) platform::setSoundLoopStart(tracks[i], kLoopStarts[i]);
    // No SceneId has the value 1, so the first control call counts as a change and handles the
    // opening scene.
    lastSceneId = 1;
    rampStep = 0;
}

void MusicPlayer::control(std::int32_t sceneId, std::uint8_t transitionOpen) {
    if (transitionOpen == 0) {
        // Step 0 gives 44100 Hz, step 25 gives 31183 and step 50 about 0.
        double hz = portableCos(rampStep * 1.570796326794895 / 50) * 44100;
        setFrequency(currentTrack, tracks[currentTrack], static_cast<int>(hz));
        rampStep += 1;
    }
    if (sceneId == lastSceneId) return;
    lastSceneId = sceneId;
    rampStep = 0;
    platform::trace("music-stop", {{"track", currentTrack}});
    // Must come before the switch, since start overwrites currentTrack.
    platform::stopSound(tracks[currentTrack]);
    switch (sceneId) {
        case SceneId::Title: start(*this, TitleTrack); break;
        case SceneId::TrialMode:
        case SceneId::EndlessMode:
            // A game resumed from the pause draws again, so its track may change.
            start(*this, platform::random(1) == 1 ? DrivingTrack : TenseTrack);
            break;
        case SceneId::Pause: start(*this, PauseTrack); break;
        case SceneId::Result:
        case SceneId::Ranking: start(*this, ResultTrack); break;
        default: break;  // Splash, Quit: silence, the last track stays current
    }
    setFrequency(currentTrack, tracks[currentTrack], -1);
}
