#pragma once
#include <cstdint>

// Measures the frame rate over windows of 20 frames and paces the loop to 60 per second.
struct FrameRateMeter {
    std::int32_t sampleStart = 0;
    std::int32_t sampleFrames = 0;
    float measuredFps = 0.0f;
    std::int32_t targetFps = 60;
    std::int32_t sampleSize = 20;

    void measure(std::int32_t now);
    // Milliseconds to sleep at the end of the frame (0 or less: none).
    std::int32_t wait(std::int32_t now) const;
};
