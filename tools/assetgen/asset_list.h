#pragma once
// The files the game loads from Item/, as it names them; the generator writes exactly these.

#include <array>

namespace assetgen {

struct TrackFile {
    const char* path;  // below Item/
    int loopStartMs;   // where the game sends playback back to at the end
};

inline constexpr std::array<const char*, 13> kPictureFiles{
    "SceneChange.png", "Sf_title.png", "title.png",    "Line.png",     "Target1.png", "Target2.png", "Target3.png",
    "Target4.png",     "LevelUp.png",  "StateBar.png", "GameOver.png", "Porse.png",   "Ranking.png"};

inline constexpr std::array<TrackFile, 5> kTrackFiles{{
    {"MORVELTIN/MORVELTIN01.ogg", 0},
    {"MORVELTIN/MORVELTIN02(修正).ogg", 11294},
    {"MORVELTIN/MORVELTIN03.ogg", 29142},
    {"MORVELTIN/MORVELTIN04.ogg", 34000},
    {"MORVELTIN/MORVELTIN05.ogg", 11294},
}};

// In the order of the game's effect table: shot, hit, menu move, menu confirm, level-up.
inline constexpr std::array<const char*, 5> kEffectFiles{
    "MORVELTIN/sse03.ogg", "MORVELTIN/sse05.ogg", "MORVELTIN/sse04.ogg", "MORVELTIN/sse02.ogg", "MORVELTIN/sse01.ogg"};

inline constexpr int kSampleRate = 44100;

}  // namespace assetgen
