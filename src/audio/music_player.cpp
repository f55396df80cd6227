/*
 * Loads the five music tracks and sets each one's volume and loop start; `loadAhead` only issues
 * the prefetches, while `loadTracks` fills the handles that playback uses.
 */
#include "audio/music_player.h"

#include "platform/platform.h"

namespace {
const char* const kFiles[kTrackCount] = {
    "../Item/MORVELTIN/MORVELTIN01.ogg", "../Item/MORVELTIN/MORVELTIN02(修正).ogg", "../Item/MORVELTIN/MORVELTIN03.ogg",
    "../Item/MORVELTIN/MORVELTIN04.ogg", "../Item/MORVELTIN/MORVELTIN05.ogg",
};
const std::int32_t kLoopStarts[kTrackCount] = {0, 11294, 29142, 34000, 11294};

}  // namespace

void MusicPlayer::loadAhead() {
    for (const char* file : kFiles) platform::prefetchSound(file);
}

// Also resets the scene-following state. The main loop calls `loadTracks` instead, because
// `controlMusic` has already been keeping that state for two frames by then.
void MusicPlayer::loadBank() {
    loadTracks();
    lastSceneId = 1;
    rampStep = 0;
}

void MusicPlayer::loadTracks() {
    for (int i = 0; i < kTrackCount; ++i) tracks[i] = platform::loadSound(kFiles[i], 3);
    for (int i = 0; i < kTrackCount; ++i) platform::markAsMusic(tracks[i]);
    for (int i = 0; i < kTrackCount; ++i) platform::setSoundVolume(tracks[i], 170);
    for (int i = 0; i < kTrackCount; ++i) platform::setSoundLoopStart(tracks[i], kLoopStarts[i]);
}
