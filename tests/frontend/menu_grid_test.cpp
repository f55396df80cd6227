#include "frontend/menu_grid.h"
#include "platform/host/host.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kWide = 2147483646;  // a draw that tells one point of the random stream apart

// The value the random source gives after `draws` draws of r(250) from `seed`.
int valueAfterDraws(std::uint32_t seed, int draws) {
    platform::seedRandom(seed);
    for (int i = 0; i < draws; ++i) platform::random(250);
    return platform::random(kWide);
}

TEST(MenuGrid, DrawsOnlyEvery15thFrameOncePerIdleSlot) {
    const std::uint32_t seed = 99;
    struct Case {
        int frameCount;
        int activeSlots;
        int draws;
    };
    const Case cases[] = {{0, 0, 88}, {15, 0, 88}, {30, 3, 85}, {1, 0, 0}, {14, 0, 0}, {16, 2, 0}, {29, 0, 0}};
    for (const Case& c : cases) {
        MenuGrid grid;
        grid.frameCount = c.frameCount;
        for (int i = 0; i < c.activeSlots; ++i) grid.launch(i, 2 * i);
        platform::seedRandom(seed);
        grid.update();
        const int next = platform::random(kWide);
        EXPECT_EQ(next, valueAfterDraws(seed, c.draws))
            << "frameCount " << c.frameCount << " with " << c.activeSlots << " running";
    }
}

TEST(MenuGrid, NoStreakBeforeTheFirstMultipleOf15) {
    MenuGrid grid;
    grid.frameCount = 1;  // a screen whose first frame has passed
    platform::seedRandom(1);
    for (; grid.frameCount < 15; ++grid.frameCount) {
        grid.update();
        for (const auto& group : grid.streaks)
            for (const GridStreak& s : group) ASSERT_FALSE(s.active) << grid.frameCount;
    }
}

// Group by group, slot by slot: the n-th draw of a frame belongs to slot n % 22 of group n / 22.
TEST(MenuGrid, StreaksStartInGroupThenSlotOrder) {
    int seedsWithLaunches = 0;
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        platform::seedRandom(seed);
        std::vector<int> draws;
        for (int i = 0; i < 88; ++i) draws.push_back(platform::random(250));
        MenuGrid grid;
        platform::seedRandom(seed);
        grid.update();
        bool launched = false;
        for (int i = 0; i < 88; ++i) {
            EXPECT_EQ(grid.streaks[i / 22][i % 22].active, draws[i] == 0) << "seed " << seed;
            launched = launched || draws[i] == 0;
        }
        seedsWithLaunches += launched;
    }
    EXPECT_GT(seedsWithLaunches, 3);  // the check above saw streaks start, not only idle slots
}

TEST(MenuGrid, EachEdgeLaunchesAlongItsLineAndRunsPastTheFarEdge) {
    struct Case {
        int group;
        float x, y, speedX, speedY, angle;
        int frames;  // updates until it is gone
    };
    // Line 5 lies 150 pixels from the top or left edge.
    const Case cases[] = {
        {0, 150, 0, 0, 2, 4.712389f, 382},
        {1, 0, 150, 2, 0, 3.1415927f, 462},
        {2, 150, 480, 0, -2, 1.5707964f, 382},
        {3, 640, 150, -2, 0, 0, 462},
    };
    for (const Case& c : cases) {
        MenuGrid grid;
        grid.frameCount = 1;  // keeps other slots idle: no draws off the 15th frames
        grid.launch(c.group, 5);
        const GridStreak& s = grid.streaks[c.group][5];
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
        EXPECT_EQ(s.speedX, c.speedX);
        EXPECT_EQ(s.speedY, c.speedY);
        EXPECT_FLOAT_EQ(s.angle, c.angle);
        int frames = 0;
        while (s.active && frames < 1000) {
            grid.update();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "group " << c.group;
    }
}

TEST(MenuGrid, LaunchOutsideThePoolIsIgnored) {
    MenuGrid grid;
    grid.launch(4, 0);
    grid.launch(0, 22);
    grid.launch(-1, -1);
    for (const auto& group : grid.streaks)
        for (const GridStreak& s : group) EXPECT_FALSE(s.active);
}

}  // namespace
