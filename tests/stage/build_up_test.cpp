#include "headless_session.h"
#include "stage/stage.h"

#include <gtest/gtest.h>

namespace {

template <int Rows>
int countVisible(const Panel (&surface)[Rows][Stage::kColumns]) {
    int n = 0;
    for (const auto& row : surface)
        for (const Panel& panel : row) n += panel.visible ? 1 : 0;
    return n;
}

int countVisible(const Stage& stage) {
    return countVisible(stage.leftWall) + countVisible(stage.rightWall) + countVisible(stage.ceiling) +
           countVisible(stage.floor);
}

template <int Rows>
int visibleInRow(const Panel (&surface)[Rows][Stage::kColumns], int r) {
    int n = 0;
    for (const Panel& panel : surface[r]) n += panel.visible ? 1 : 0;
    return n;
}

// The play loop's order: a step on odd frames, then the frame is counted by draw.
void runBuildUpFrame(Stage& stage) {
    if (stage.buildingUp && stage.frames % 2 == 1) stage.buildUpStep();
    stage.frames += 1;
}

}  // namespace

TEST(StageBuildUp, NothingIsLitAtConstruction) {
    HeadlessSession session;
    Stage stage;
    EXPECT_EQ(countVisible(stage), 0);
    EXPECT_TRUE(stage.buildingUp);
}

// The corridor holds 540 panels: 18 rows of 30.
TEST(StageBuildUp, ColumnPatternsLightOnePairPerRowAndStep) {
    for (int pattern : {1, 2}) {
        SCOPED_TRACE(pattern);
        HeadlessSession session;
        Stage stage;
        stage.buildPattern = static_cast<std::int8_t>(pattern);
        const bool descending = pattern == 2;
        for (int step = 1; step <= 30; ++step) {
            stage.buildUpStep();
            for (int r = 0; r < Stage::kWallRows; ++r) {
                ASSERT_EQ(visibleInRow(stage.leftWall, r), step);
                ASSERT_EQ(visibleInRow(stage.rightWall, r), step);
                int c = descending ? 30 - step : step - 1;
                ASSERT_TRUE(stage.leftWall[r][c].visible && stage.rightWall[r][c].visible);
            }
            for (int r = 0; r < Stage::kCeilingRows; ++r) {
                ASSERT_EQ(visibleInRow(stage.ceiling, r), step);
                ASSERT_EQ(visibleInRow(stage.floor, r), step);
                int c = descending ? 30 - step : step - 1;
                ASSERT_TRUE(stage.ceiling[r][c].visible && stage.floor[r][c].visible);
            }
            ASSERT_TRUE(stage.buildingUp) << "step " << step;
        }
        EXPECT_EQ(countVisible(stage), 540);
        stage.buildUpStep();
        // Only the descending pattern ends the build-up, one step after the corridor is full.
        EXPECT_EQ(stage.buildingUp, !descending);
        EXPECT_EQ(countVisible(stage), 540);
    }
}

TEST(StageBuildUp, ColumnPatternsCompleteOnFrame59OfThePlayLoop) {
    for (int pattern : {1, 2}) {
        SCOPED_TRACE(pattern);
        HeadlessSession session;
        Stage stage;
        stage.buildPattern = static_cast<std::int8_t>(pattern);
        while (stage.frames < 59) runBuildUpFrame(stage);
        EXPECT_EQ(countVisible(stage), 522);  // 29 steps of 18 panels
        runBuildUpFrame(stage);               // frames 59: the 30th step
        EXPECT_EQ(countVisible(stage), 540);
        runBuildUpFrame(stage);
        runBuildUpFrame(stage);  // frames 61: the 31st step
        EXPECT_EQ(stage.buildingUp, pattern == 1);
    }
}

TEST(StageBuildUp, ScatteredPatternLightsEverythingFromFrame101) {
    HeadlessSession session;
    struct Case {
        int frames;
        bool all;
    };
    for (Case c : {Case{99, false}, Case{100, false}, Case{101, true}, Case{103, true}}) {
        SCOPED_TRACE(c.frames);
        Stage stage;
        stage.frames = c.frames;
        stage.buildUpStep();
        if (c.all) {
            EXPECT_EQ(countVisible(stage), 540);
        } else {
            // 14 rounds of one pick per surface, repeats possible.
            EXPECT_GT(countVisible(stage), 0);
            EXPECT_LE(countVisible(stage), 56);
        }
        EXPECT_TRUE(stage.buildingUp);
    }
}

TEST(StageBuildUp, UnknownPatternLightsNothing) {
    HeadlessSession session;
    Stage stage;
    stage.buildPattern = 3;
    stage.frames = 101;
    stage.buildUpStep();
    EXPECT_EQ(countVisible(stage), 0);
    EXPECT_TRUE(stage.buildingUp);
}

// Pattern 0 draws a row, then a column, for left wall, right wall, ceiling and floor in turn
// (fourteen rounds a step; the first round is checked here):
// walls have rows 0..2, ceiling and floor 0..5, all columns 0..29. mt19937 seeded with 99 gives
// 2887414401, 3103284259, 2096280761, 3573189800, 3545474761, 3152774888, 135061202 and
// 3010810948; modulo 3, 30, 3, 30, 6, 30, 6, 30 they pick (0, 19), (2, 20), (1, 8), (2, 28).
TEST(StageBuildUp, ScatteredPatternDrawsRowBeforeColumn) {
    HeadlessSession session;
    Stage stage;
    platform::seedRandom(99);
    stage.buildUpStep();
    EXPECT_TRUE(stage.leftWall[0][19].visible);
    EXPECT_TRUE(stage.rightWall[2][20].visible);
    EXPECT_TRUE(stage.ceiling[1][8].visible);
    EXPECT_TRUE(stage.floor[2][28].visible);
}
