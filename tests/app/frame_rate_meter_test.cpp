#include "app/frame_rate_meter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(FrameRateMeter, FigureChangesFirstOnThe21stFrame) {
    FrameRateMeter meter;
    for (int frame = 0; frame < 20; ++frame) {
        meter.measure(frame * 1000 / 60);
        EXPECT_EQ(meter.measuredFps, 0.0f) << "frame " << frame;
    }
    meter.measure(20 * 1000 / 60);  // 333 ms for 20 frames
    EXPECT_FLOAT_EQ(meter.measuredFps, 1000.0f / (333.0f / 20.0f));
    EXPECT_EQ(meter.sampleFrames, 1);
}

TEST(FrameRateMeter, PacingWaitsUntilTheFramesShareOfTheWindow) {
    struct Case {
        int framesInWindow;
        int elapsed;
        int wait;
    };
    const Case cases[] = {
        {1, 0, 16}, {2, 10, 23}, {3, 50, 0}, {3, 70, -20}, {20, 300, 33},
    };
    for (const Case& c : cases) {
        FrameRateMeter meter;
        meter.sampleStart = 1000;
        meter.sampleFrames = c.framesInWindow;
        EXPECT_EQ(meter.wait(1000 + c.elapsed), c.wait) << c.framesInWindow << " frames after " << c.elapsed << " ms";
    }
}

// A counter that jumps far ahead or runs backwards (a damaged journal's clock) neither
// overflows nor asks for a sleep longer than the window's own share.
TEST(FrameRateMeter, ACounterThatJumpsOrRunsBackwardsIsSafe) {
    struct Case {
        std::int32_t start, now;
        int frames;
        std::int32_t wait;
    };
    const Case cases[] = {
        {30000, 0, 20, 333},        // 30 s back: not 30 s of sleep
        {INT32_MAX, 0, 20, 333},    // the whole range back
        {0, INT32_MAX, 20, -1000},  // the whole range ahead: no sleep
        {INT32_MIN, INT32_MAX, 1, -1000},
    };
    for (const Case& c : cases) {
        FrameRateMeter meter;
        meter.sampleStart = c.start;
        meter.sampleFrames = c.frames;
        EXPECT_EQ(meter.wait(c.now), c.wait) << c.start << " -> " << c.now;
    }
    FrameRateMeter meter;
    for (int frame = 0; frame < 20; ++frame) meter.measure(INT32_MAX);
    meter.measure(0);  // overflowed a 32-bit difference before
    EXPECT_LT(meter.measuredFps, 0.0f);
}

}  // namespace
