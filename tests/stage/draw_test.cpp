/*
 * Runs Stage::draw frame by frame and checks the state it leaves behind: banner counter, level-up
 * flag, frame count and camera position. The stage reads and clears the flag through levelUpRef,
 * which points to a variable the test owns. No pixels are looked at.
 */
#include "headless_session.h"
#include "stage/stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// Draws one frame; true when the banner showed in it.
bool drawFrame(Stage& stage) {
    // Read before draw, which changes both: in the last banner frame the counter goes from 61 to
    // 0, yet the banner showed.
    const bool shows = *stage.levelUpRef == 1 || stage.banner.counter != 0;
    stage.draw();
    return shows;
}

}  // namespace

TEST(StageBanner, ShowsSixtyTwoFramesAndClearsTheFlagInItsFirst) {
    HeadlessSession session;
    Stage stage;
    std::uint8_t flag = 0;
    stage.levelUpRef = &flag;
    EXPECT_FALSE(drawFrame(stage));
    flag = 1;
    int shown = 0;
    while (drawFrame(stage)) {
        ++shown;
        EXPECT_EQ(flag, 0);
        ASSERT_LT(shown, 100);
    }
    EXPECT_EQ(shown, 62);
    EXPECT_EQ(stage.banner.counter, 0);
    // One frame before the flag, 62 with the banner and the one that ended the loop.
    EXPECT_EQ(stage.frames, 64);
}

TEST(StageBanner, LevelUpDuringTheBannerDoesNotRestartIt) {
    HeadlessSession session;
    Stage stage;
    std::uint8_t flag = 1;
    stage.levelUpRef = &flag;
    for (int i = 0; i < 30; ++i) drawFrame(stage);
    flag = 1;
    drawFrame(stage);
    EXPECT_EQ(flag, 0);
    int rest = 0;
    while (drawFrame(stage)) ++rest;
    EXPECT_EQ(31 + rest, 62);
}

TEST(StageBanner, LevelUpInTheLastBannerFrameStartsANewBanner) {
    HeadlessSession session;
    Stage stage;
    std::uint8_t flag = 1;
    stage.levelUpRef = &flag;
    for (int i = 0; i < 61; ++i) drawFrame(stage);
    ASSERT_EQ(stage.banner.counter, 61);
    flag = 1;
    drawFrame(stage);
    // The last frame resets the counter without taking the flag, so the next draw starts a full
    // banner; a flag raised in mid-banner is swallowed instead.
    EXPECT_EQ(stage.banner.counter, 0);
    EXPECT_EQ(flag, 1);
    int shown = 0;
    while (drawFrame(stage)) ++shown;
    EXPECT_EQ(shown, 62);
    EXPECT_EQ(flag, 0);
}

// Title, pause and ranking screens never hand the stage the flag.
TEST(StageBanner, StageWithoutFlagDrawsWithoutBanner) {
    HeadlessSession session;
    Stage stage;
    // drawFrame would read through levelUpRef, which the test leaves unset, so draw is called
    // directly.
    for (int i = 0; i < 3; ++i) stage.draw();
    EXPECT_EQ(stage.banner.counter, 0);
    EXPECT_EQ(stage.frames, 3);
}

TEST(StageCamera, SwaysWithTheFrameCount) {
    HeadlessSession session;
    struct Case {
        int frames;
        double x, y;
    };
    // The expected path is x = 500 + 50 sin(2 pi f / 300) and y = 70 + 20 sin(2 pi f / 450), with
    // f the count before draw raises it. At 75 the second angle is 60 degrees and y about 87.3.
    const double s60 = std::sin(2 * M_PI * 75 / 450);
    const Case cases[] = {
        {0, 500, 70},
        {75, 550, 70 + 20 * s60},  // a quarter of the sideways period
        {225, 450, 70},            // three quarters of it, half the vertical period
        {450, 500, 70},            // a whole vertical period
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        Stage stage;
        std::uint8_t flag = 0;
        stage.levelUpRef = &flag;
        stage.frames = c.frames;
        stage.draw();
        EXPECT_NEAR(stage.cameraPosition.x, c.x, 1e-3);
        EXPECT_NEAR(stage.cameraPosition.y, c.y, 1e-3);
        EXPECT_EQ(stage.cameraPosition.z, -300);
        EXPECT_EQ(stage.frames, c.frames + 1);
    }
}

TEST(StageCamera, DebugModeLeavesTheCameraAlone) {
    HeadlessSession session;
    Stage stage;
    std::uint8_t flag = 0;
    stage.levelUpRef = &flag;
    stage.debugMode = true;
    stage.cameraPosition = {123, 45, -678};
    stage.frames = 75;
    stage.draw();
    EXPECT_EQ(stage.cameraPosition.x, 123);
    EXPECT_EQ(stage.cameraPosition.y, 45);
    // Back out of debug mode the sway resumes at the current phase, the depth kept.
    stage.debugMode = false;
    // Set again so that the phase is 75 whatever the debug frame did to the count.
    stage.frames = 75;
    stage.draw();
    EXPECT_NEAR(stage.cameraPosition.x, 550, 1e-3);
    EXPECT_EQ(stage.cameraPosition.z, -678);
}
