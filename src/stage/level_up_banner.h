#pragma once
#include <cstdint>

// The "level up" picture over a dark strip, shown for 62 frames after a level-up.
struct LevelUpBanner {
    std::int32_t counter = 0;  // frames shown so far; 0 = not showing
    float x = 240;
    float y = 50;
};
