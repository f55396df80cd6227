// A journal's clock lines read back to the millisecond. A TrialMode game on its own seed
// recolours its corridor three times a second by the counter, and each recolouring moves the
// targets that come after it: with the counter held still from the game's first frame, the
// one tick at the start is all there is until a third of a second has passed.

#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace simtest::timeline;

constexpr long long kFrames = kTrialFirstFrame + 700;

// The game's spawns with the counter held at `held` ms past the game's start from its first
// frame on; the game is built on the virtual clock (frame 535: 8916 ms).
std::vector<std::string> spawnsHeldAt(int held) {
    std::string script = "0 seed 5\n" + simtest::tap(kTitleOpen, "Z");
    const int start = static_cast<int>(kTrialBuilt * 1000 / 60);
    for (long long f = kTrialFirstFrame; f < kFrames; ++f)
        script += std::to_string(f) + " clock " + std::to_string(start + held) + "\n";
    return simtest::run(kFrames, script).events("spawn");
}

TEST(ReplayClock, ALineReadsItsOwnMillisecond) {
    const std::vector<std::string> under = spawnsHeldAt(332);
    ASSERT_GE(under.size(), 3u);
    // 333 ms is still under a third of a second: no second tick, the same targets.
    EXPECT_EQ(spawnsHeldAt(333), under);
    // 334 ms is past it: a second recolouring, and the targets after it stand elsewhere.
    const std::vector<std::string> past = spawnsHeldAt(334);
    ASSERT_EQ(past.size(), under.size());
    EXPECT_EQ(past[0], under[0]);
    EXPECT_NE(past[1], under[1]);
}

}  // namespace
