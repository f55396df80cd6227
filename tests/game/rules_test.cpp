// The pure rules of play: hit grades, level thresholds, target lifetimes and the play timer.

#include "game/hit_grade.h"
#include "game/play_timer.h"
#include "game/shot.h"
#include "game/target.h"
#include "program/play_result.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HitGrade, TruncatedDistancesAndTheFirstFittingZoneDecide) {
    struct Case {
        float dx, dy, dz;
        int grade;
    };
    const Case cases[] = {
        {0, 0, 0, 3},       {2.9f, -2.9f, 10.9f, 3}, {3, 0, 0, 2},  {2, 15.9f, -10, 2},
        {-15.9f, 16, 0, 1}, {30.9f, 30.9f, 0, 1},    {31, 0, 0, 0}, {0, -31, 0, 0},
        {0, 0, 11, 0},      {0, 0, -11, 0},          {2, 2, 10, 3}, {16, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << ", " << c.dz);
        Target target;
        target.x = 450;
        target.y = 100;
        target.z = 250;
        Shot shot;
        shot.x = target.x + c.dx;
        shot.y = target.y + c.dy;
        shot.z = target.z + c.dz;
        EXPECT_EQ(hitGrade(shot, target), c.grade);
    }
    EXPECT_EQ((std::vector<int>{gradePoints(3), gradePoints(2), gradePoints(1), gradePoints(0)}),
              (std::vector<int>{1000, 500, 100, 0}));
    EXPECT_EQ((std::vector<int>{gradeProgress(3), gradeProgress(2), gradeProgress(1)}), (std::vector<int>{4, 2, 1}));
}

// Launched at depth 0 and advancing 20 a frame, a shot is graded at 0, 20, ..., 600: only the
// tests at 240 and 260 lie within 10 of a target at 250, even one dead on its line.
TEST(HitGrade, AShotScoresOnlyAtDepths240And260) {
    Target target;
    target.x = 449;
    target.y = 99;
    Shot shot;
    shot.launch(target.x + 1, target.y + 1);
    std::vector<float> scoring;
    while (shot.active) {
        if (hitGrade(shot, target) > 0) scoring.push_back(shot.z);
        shot.advance();
    }
    EXPECT_EQ(scoring, (std::vector<float>{240, 260}));
}

TEST(Shot, FliesThirtyOneAdvancesOrEndsAtTheFieldsEdge) {
    struct Case {
        float markerX, markerY;
        int advances;
    };
    // Low aims end at once; far left leaves across at depth 180; a free flight ends past 600.
    const Case cases[] = {{500, 60, 31}, {500, 12, 1}, {200, 100, 9}};
    for (const Case& c : cases) {
        Shot shot;
        shot.launch(c.markerX, c.markerY);
        int advances = 0;
        while (shot.active) {
            shot.advance();
            ++advances;
        }
        EXPECT_EQ(advances, c.advances) << c.markerX << ", " << c.markerY;
    }
}

TEST(Levels, ThresholdsAndLifetimesOfTheFirstLevels) {
    const int thresholds[] = {4, 5, 6, 8, 10, 12, 14, 16, 18, 20, 23, 25};
    for (int level = 1; level <= 12; ++level)
        EXPECT_EQ(levelThreshold(static_cast<std::int8_t>(level)), thresholds[level - 1]) << level;
    // Where level^1.25 is a whole number (16^1.25 = 32, 81^1.25 = 243) a power one ulp short
    // would give the threshold below; and the top level.
    const std::pair<int, int> exact[] = {{15, 32}, {16, 35}, {17, 37}, {80, 242}, {81, 246}, {82, 249}, {127, 429}};
    for (auto [level, threshold] : exact)
        EXPECT_EQ(levelThreshold(static_cast<std::int8_t>(level)), threshold) << level;
    const std::pair<int, int> lifetimes[] = {{1, 190}, {2, 107}, {3, 80},  {4, 66},  {5, 58},  {6, 52},  {7, 48},
                                             {8, 45},  {9, 43},  {10, 41}, {20, 33}, {50, 28}, {83, 26}, {127, 26}};
    for (auto [level, frames] : lifetimes) EXPECT_EQ(targetLifetime(static_cast<std::int8_t>(level)), frames) << level;
    // Levels that play never reaches still give a whole lifetime, not a division by zero.
    EXPECT_EQ(targetLifetime(0), 190);
    EXPECT_EQ(targetLifetime(-128), 190);
}

TEST(PlayTimer, TicksOnTheFirstFrameThenAfterEachThirdOfASecondAndSkipsStalls) {
    PlayTimer timer;
    struct Step {
        int elapsed;  // as refreshed at the end of the frame before
        bool tick;
        int tickCount;
    };
    const Step steps[] = {
        {0, true, 1},    {16, false, 1},   {333, false, 1},
        {334, true, 2},  {350, false, 2},  {667, true, 3},  // a stall of 1.5 s: one tick, the missed ones skipped
        {2167, true, 7}, {2200, false, 7}, {2334, true, 8},
    };
    for (const Step& s : steps) {
        timer.elapsed = s.elapsed;
        timer.step();
        EXPECT_EQ(timer.tick, s.tick) << s.elapsed;
        EXPECT_EQ(timer.tickCount, s.tickCount) << s.elapsed;
    }
}

}  // namespace
