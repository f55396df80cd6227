// A TrialMode game played with the pad alone, through the runner's `pad` and `stick` commands:
// they go through the same mapping as a pad in the window.

#include "platform/host/backend.h"
#include "platform/input/pad_mapping.h"
#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Where a pad fed with the stick at (tx, ty) for one frame leaves the cursor.
std::pair<int, int> stepOnce(platform::PadState pad, int tx, int ty, int x, int y) {
    pad.setStick(tx, ty);
    platform::InputSnapshot in;
    pad.feed(in, x, y);
    return {x, y};
}

// Stick commands from `frame` on that bring the cursor from (x, y) to (goalX, goalY): each
// frame the largest tilt on each axis that does not overshoot.
std::string steer(long long frame, int x, int y, int goalX, int goalY) {
    platform::PadState pad;
    std::string script;
    auto tiltFor = [&](int from, int goal, bool horizontal) {
        if (from == goal) return 0;
        const int sign = goal > from ? 1 : -1;
        int low = 0, high = 32767;  // the largest magnitude whose step stays short of the goal
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            auto [nx, ny] = horizontal ? stepOnce(pad, sign * mid, 0, x, y) : stepOnce(pad, 0, sign * mid, x, y);
            const int reached = horizontal ? nx : ny;
            if ((goal - reached) * sign >= 0) low = mid;
            else high = mid - 1;
        }
        return sign * low;
    };
    for (int step = 0; step < 200 && (x != goalX || y != goalY); ++step, ++frame) {
        const int tx = tiltFor(x, goalX, true), ty = tiltFor(y, goalY, false);
        script += std::to_string(frame) + " stick " + std::to_string(tx) + " " + std::to_string(ty) + "\n";
        pad.setStick(tx, ty);
        platform::InputSnapshot in;
        pad.feed(in, x, y);
    }
    return script + std::to_string(frame) + " stick 0 0\n";
}

TEST(PadGame, TheStickAimsTheTriggerFiresAndTheShotHits) {
    const std::string start = "490 pad a down\n491 pad a up\n";
    simtest::Run unaimed = simtest::run(600, start);
    ASSERT_EQ(unaimed.frameOf("scene", "\"id\":10"), 535) << "A did not start a TrialMode game";
    const std::string spawn = unaimed.events("spawn").at(0);
    // The cursor whose marker goal puts a shot through the target (as in the mouse tests).
    const int markerX = static_cast<int>((simtest::numberField(spawn, "x") - 499) / 0.96 + 500.5);
    const int markerY = static_cast<int>((simtest::numberField(spawn, "y") + 1) / 0.96 + 0.5);
    const std::string path = steer(537, 0, 0, markerX - 200, 300 - markerY);

    simtest::Run run = simtest::run(700, start + path + "640 pad righttrigger down\n641 pad righttrigger up\n");
    ASSERT_EQ(run.events("fire").size(), 1u);
    EXPECT_EQ(run.frameOf("fire"), 640);
    ASSERT_EQ(run.events("hit").size(), 1u) << "the pad's shot missed";
    const long long delay = run.frameOf("hit") - 640;
    EXPECT_TRUE(delay == 12 || delay == 13);
}

TEST(PadGame, StartPausesTheGameAsEscDoes) {
    const std::string start = "490 pad a down\n491 pad a up\n";
    simtest::Run withPad = simtest::run(700, start + "600 pad start down\n601 pad start up\n");
    simtest::Run withKey = simtest::run(700, start + "600 key ESCAPE down\n601 key ESCAPE up\n");
    EXPECT_NE(withPad.frameOf("scene", "\"id\":18"), -1);
    EXPECT_EQ(withPad.trace, withKey.trace);
}

}  // namespace
