#include "app/frame_rate_meter.h"

void FrameRateMeter::measure(std::int32_t now) {
    if (sampleFrames == 0) sampleStart = now;
    if (sampleFrames == sampleSize) {
        float elapsed = static_cast<float>(now - sampleStart);
        measuredFps = 1000.0f / (elapsed / 20.0f);
        sampleStart = now;
        sampleFrames = 0;
    }
    sampleFrames += 1;
}

std::int32_t FrameRateMeter::wait(std::int32_t now) const {
    // Every window starts afresh from the counter, so a late frame is not made up beyond it.
    return (sampleFrames * 1000) / targetFps - (now - sampleStart);
}
