#pragma once
#include <cmath>
#include <cstdint>

// The result of the current game; it outlives the game scene and is read by the result screen.
struct PlayResult {
    std::int32_t points = 0;
    std::int8_t level = 1;
    std::int32_t levelProgress = 0;
};

// The level is one signed byte: past this it would wrap to a negative level, whose threshold is
// not a number and whose lifetime rule divides by zero on the way back up.
constexpr std::int8_t kTopLevel = 127;

// Progress a level needs before the next one: trunc(level^1.25) + 3.
inline std::int32_t levelThreshold(std::int8_t level) {
    return static_cast<std::int32_t>(std::pow(static_cast<double>(level), 1.25)) + 3;
}
