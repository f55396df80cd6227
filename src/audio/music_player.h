#pragma once
#include <cstdint>

// The five tracks; the number is the track the trace shows.
enum MusicTrack : std::int32_t { TitleTrack = 0, DrivingTrack = 1, PauseTrack = 2, ResultTrack = 3, TenseTrack = 4 };
constexpr int kTrackCount = 5;

// Background music: the five tracks, and the state by which they follow the scenes
// (app/music_control.h).
struct MusicPlayer {
    std::int32_t tracks[kTrackCount] = {-1, -1, -1, -1, -1};
    std::int32_t lastSceneId = 1;
    std::int32_t currentTrack = 0;
    std::int32_t rampStep = 0;

    static void loadAhead();  // a hint before loadBank(): the tracks may be opened in the background
    void loadBank();
    void loadTracks();  // the tracks alone, the state by which they follow the scenes kept
};
