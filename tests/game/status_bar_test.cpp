// The status plates sliding in.

#include "game/status_bar.h"

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/render/frame_recording.h"
#include "program/play_result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The texts one draw() of a bar at rest asks for, read from the frame recording.
std::vector<std::string> shownTexts(std::uint8_t mode, PlayResult result, std::int32_t misses) {
    platform::useHeadless({});
    platform::init(platform::kScreenWidth, platform::kScreenHeight, "test");
    platform::renderer::recording().recordingOn = true;  // kept even with nothing to draw into
    StatusBar bar(mode);
    for (int i = 0; i < 100; ++i) bar.update();
    bar.playResult = &result;
    bar.misses = misses;
    bar.draw();
    std::vector<std::string> texts = platform::renderer::recording().texts;
    platform::shutdown();
    return texts;
}

// NextLevel is the level's threshold, (int)pow(level, 1.25) + 3, less the progress; worked out
// by hand: 1 -> 4, 3 -> 3 * 1.316 = 3.95 -> 6, 10 -> 17.78 -> 20, 16 -> 32 exactly -> 35.
TEST(StatusBar, ShowsPointsLevelNextLevelAndLife) {
    struct Case {
        std::uint8_t mode;
        PlayResult result;
        std::int32_t misses;
        std::vector<std::string> texts;
    } const cases[] = {
        {0, {0, 1, 0}, 0, {"Points...0", "Level...1", "NextLevel...4", "Life...5"}},
        {0, {1234, 3, 2}, 2, {"Points...1234", "Level...3", "NextLevel...4", "Life...3"}},
        {0, {90000, 10, 1}, 4, {"Points...90000", "Level...10", "NextLevel...19", "Life...1"}},
        {0, {5, 16, 0}, 5, {"Points...5", "Level...16", "NextLevel...35", "Life...0"}},
        // At the top level no level-up takes the progress away: it stops at 0.
        {0, {7, 127, 9999}, 0, {"Points...7", "Level...127", "NextLevel...0", "Life...5"}},
        // EndlessMode shows three lines, whatever the misses.
        {1, {1234, 3, 2}, 40, {"Points...1234", "Level...3", "NextLevel...4"}},
    };
    for (const Case& c : cases) EXPECT_EQ(shownTexts(c.mode, c.result, c.misses), c.texts) << c.texts[0];
}

TEST(StatusBar, PlatesSlideInOneAfterAnotherAndRestInAStaircase) {
    StatusBar bar(0);
    ASSERT_EQ(bar.plateCount, 4);
    bar.update();
    EXPECT_NEAR(bar.plates[0].x, -263.2f, 0.05f);
    EXPECT_EQ(bar.plates[1].x, -450);
    EXPECT_EQ(bar.plates[2].x, -400);
    EXPECT_EQ(bar.plates[3].x, -350);
    int updates = 1;
    auto atRest = [&] {
        for (int i = 0; i < 4; ++i)
            if (static_cast<int>(bar.plates[i].x) != -200 + 38 * i) return false;
        return true;
    };
    while (!atRest() && updates < 500) {
        bar.update();
        ++updates;
    }
    EXPECT_EQ(updates, 74);
    // Moving right only, a plate may stop up to a pixel short of its rest x.
    EXPECT_GT(bar.plates[0].x, -201);
    EXPECT_LE(bar.plates[0].x, -200);
    for (int i = 0; i < 10; ++i) bar.update();
    EXPECT_EQ(static_cast<int>(bar.plates[3].x), -86);
}

TEST(StatusBar, EndlessModeHasNoLivesPlate) {
    StatusBar bar(1);
    EXPECT_EQ(bar.plateCount, 3);
    for (int i = 0; i < 100; ++i) bar.update();
    EXPECT_EQ(static_cast<int>(bar.plates[2].x), -124);
    EXPECT_FALSE(bar.plates[3].active);
}

}  // namespace
