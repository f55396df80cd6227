/*
 * Lets the music follow the scenes, once a frame: while `transitionOpen` is 0 a ramp bends the
 * current track's frequency down, and a changed `sceneId` stops that track and starts the new
 * scene's own. The player keeps `rampStep` and `lastSceneId` between calls.
 */
#include "app/music_control.h"

#include "audio/portable_cos.h"
#include "platform/platform.h"
#include "program/scene_id.h"

namespace {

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

void controlMusic(MusicPlayer& music, std::int32_t sceneId, std::uint8_t transitionOpen) {
    if (transitionOpen == 0) {
        // A quarter cosine over 50 steps, gentle at first and steepest at the end: step 0 gives
        // 44100, step 25 gives 31183, step 50 about 0.
        double hz = portableCos(music.rampStep * 1.570796326794895 / 50) * 44100;
        setFrequency(music.currentTrack, music.tracks[music.currentTrack], static_cast<int>(hz));
        music.rampStep += 1;
    }
    if (sceneId == music.lastSceneId) return;
    music.lastSceneId = sceneId;
    music.rampStep = 0;
    platform::trace("music-stop", {{"track", music.currentTrack}});
    platform::stopSound(music.tracks[music.currentTrack]);
    switch (sceneId) {
        case SceneId::Title: start(music, TitleTrack); break;
        case SceneId::TrialMode:
        case SceneId::EndlessMode: start(music, platform::random(1) == 1 ? DrivingTrack : TenseTrack); break;
        case SceneId::Pause: start(music, PauseTrack); break;
        case SceneId::Result:
        case SceneId::Ranking: start(music, ResultTrack); break;
        default: break;  // Splash, Quit: silence, the last track stays current
    }
    // Reached for the silent scenes too, where it acts on the track just stopped.
    setFrequency(music.currentTrack, music.tracks[music.currentTrack], -1);
}
