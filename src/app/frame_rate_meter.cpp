#include "app/frame_rate_meter.h"

#include <algorithm>

void FrameRateMeter::measure(std::int32_t now) {
    if (sampleFrames == 0) sampleStart = now;
    if (sampleFrames == sampleSize) {
        // In 64 bits: a counter that jumps or runs backwards must not overflow the difference.
        const float elapsed = static_cast<float>(std::int64_t{now} - sampleStart);
        measuredFps = 1000.0f / (elapsed / 20.0f);
        sampleStart = now;
        sampleFrames = 0;
    }
    sampleFrames += 1;
}

std::int32_t FrameRateMeter::wait(std::int32_t now) const {
    // Every window starts afresh from the counter, so a late frame is not made up beyond it; and
    // a counter that ran backwards never asks for more than the window's own length.
    const std::int64_t due = std::int64_t{sampleFrames} * 1000 / targetFps;
    const std::int64_t left = due - (std::int64_t{now} - sampleStart);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, -1000, due));
}
