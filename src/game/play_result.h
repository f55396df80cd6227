#pragma once
#include <cstdint>

// The result of the current game; it outlives the game scene and is read by the result screen.
struct PlayResult {
    std::int32_t points = 0;
    std::int8_t level = 1;
    std::int32_t levelProgress = 0;
};
