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

// Progress a level needs before the next one: trunc(level^1.25) + 3, in whole numbers: the
// largest n with n^4 <= level^5. pow() from two C libraries (the desktop's and the page's) need
// not agree in the last bit, and at 16 and 81 the power is a whole number that one ulp below
// would truncate to the level before's threshold.
inline std::int32_t levelThreshold(std::int8_t level) {
    if (level < 1) return 3;
    const std::int64_t l = level;
    const std::int64_t fifth = l * l * l * l * l;
    // sqrt is correctly rounded everywhere; the estimate is then made exact.
    auto n = static_cast<std::int64_t>(std::sqrt(std::sqrt(static_cast<double>(fifth))));
    const auto fourth = [](std::int64_t v) { return v * v * v * v; };
    while (fourth(n) > fifth) --n;
    while (fourth(n + 1) <= fifth) ++n;
    return static_cast<std::int32_t>(n) + 3;
}
