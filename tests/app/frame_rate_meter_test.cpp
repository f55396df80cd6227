#include "app/frame_rate_meter.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(meter.wait(1000 + c.elapsed), c.wait)
            << c.framesInWindow << " frames after " << c.elapsed << " ms";
    }
}

}  // namespace
