#pragma once
#include "program/play_result.h"

#include <cstdint>

// One StateBar plate; it slides in from the left once released and rests in a staircase.
struct StatusPlate {
    bool active = false;  // released to slide
    float x = 0;
    float y = 0;  // never changes
    float speed = 0;
};

// Points, level, progress still needed and (TrialMode) lives, each on its own plate at the
// lower left.
class StatusBar {
public:
    static constexpr int kMaxPlates = 4;

    StatusPlate plates[kMaxPlates];
    const PlayResult* playResult = nullptr;  // refreshed by the play loop before update
    std::int32_t plateCount = 4;
    std::int32_t platePicture = -1;
    const char* formats[kMaxPlates] = {};
    std::uint8_t mode = 0;  // 0 TrialMode, 1 EndlessMode
    std::int32_t misses = 0;

    explicit StatusBar(std::uint8_t mode);

    void update();
    void draw() const;
};
