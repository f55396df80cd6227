#pragma once
#include <cstdint>

// Background music that follows the scenes, winding down in pitch while the wipe closes.
struct MusicPlayer {
    std::int32_t tracks[5] = {-1, -1, -1, -1, -1};
    std::int32_t lastSceneId = 1;
    std::int32_t currentTrack = 0;
    std::int32_t rampStep = 0;

    void loadBank();
    // Once per frame, after the frame-rate figure is drawn.
    void control(std::int32_t sceneId, std::uint8_t transitionOpen);
};
