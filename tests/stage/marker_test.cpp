/*
 * Steers a Marker with a scripted mouse and checks its motion after each update. The cursor, held
 * within 640 by 350, sets a goal at x = mouseX + 200 and y = 300 - mouseY, and update moves the
 * marker towards it on both axes. Height is kept in heightOffset, which counts downwards, and y is
 * its negative. The session comes before update because the mouse is read in when the session is
 * built.
 */
#include "headless_session.h"
#include "stage/marker.h"

#include <gtest/gtest.h>

TEST(MarkerAim, CursorIsClampedToTheAimingArea) {
    struct Case {
        int mouseX, mouseY, clampedX, clampedY;
    };
    const Case cases[] = {
        {-40, -1, 0, 0},      {0, 0, 0, 0},          {640, 350, 640, 350}, {641, 351, 640, 350},
        {320, 479, 320, 350}, {320, 2000, 320, 350}, {100, 200, 100, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouseX << "," << c.mouseY);
        HeadlessSession session(c.mouseX, c.mouseY);
        Marker marker;
        marker.update();
        EXPECT_EQ(marker.mouseX, c.clampedX);
        EXPECT_EQ(marker.mouseY, c.clampedY);
    }
}

TEST(MarkerAim, FarFromTheGoalStepsFiftyUnits) {
    HeadlessSession session(640, 0);  // goal x 840, y 300
    Marker marker;
    EXPECT_EQ(marker.x, 100);
    EXPECT_EQ(marker.y, 0);
    EXPECT_EQ(marker.z, 249);
    // The limit holds for just these five frames in height: y then stands at 250, and the next
    // step would be 50 cubed / 3000, about 41.7.
    for (int frame = 1; frame <= 5; ++frame) {
        marker.update();
        EXPECT_EQ(marker.x, 100 + 50 * frame);
        EXPECT_EQ(marker.y, 50 * frame);
        EXPECT_EQ(marker.speedX, 50);
        EXPECT_EQ(marker.speedY, -50);
        EXPECT_EQ(marker.y, -marker.heightOffset);
    }
}

TEST(MarkerAim, ApproachesWithoutOvershootOrLanding) {
    struct Case {
        int mouseX, mouseY;
        float goalX, goalY;
    };
    const Case cases[] = {{640, 0, 840, 300}, {0, 350, 200, -50}, {300, 300, 500, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouseX << "," << c.mouseY);
        HeadlessSession session(c.mouseX, c.mouseY);
        Marker marker;
        const bool fromLeft = marker.x < c.goalX, fromBelow = marker.y < c.goalY;
        float lastDistance = 1e9f;
        for (int frame = 0; frame < 300; ++frame) {
            marker.update();
            ASSERT_EQ(marker.y, -marker.heightOffset);
            if (fromLeft) ASSERT_LT(marker.x, c.goalX);
            else ASSERT_GT(marker.x, c.goalX);
            // The third case starts at its goal height of 0, where neither strict comparison could
            // hold.
            if (marker.y != c.goalY) {
                if (fromBelow) ASSERT_LT(marker.y, c.goalY);
                else ASSERT_GT(marker.y, c.goalY);
            }
            float distance = std::abs(c.goalX - marker.x);
            ASSERT_LE(distance, lastDistance);
            lastDistance = distance;
        }
        EXPECT_LT(lastDistance, 5);
    }
}

TEST(MarkerAim, StepIsTheCubeOfTheDistanceNearTheGoal) {
    HeadlessSession session(300, 300);  // goal x 500, y 0
    struct Case {
        float x, heightOffset, speedX, speedY;
    };
    // Each axis steps by its distance cubed / 3000, limited to 50. At 54 units that gives 157464 /
    // 3000, about 52.5, so the limit applies. The step stays shorter than the distance either way,
    // which is why the marker does not overshoot.
    const Case cases[] = {
        {490, 0, 1000.0f / 3000.0f, 0},    // 10 units left: a third of a unit
        {500, 10, 0, -1000.0f / 3000.0f},  // 10 units down: moves up
        {500, -10, 0, 1000.0f / 3000.0f},  // 10 units up: positive speedY moves down
        {450, 0, 125000.0f / 3000.0f, 0},  // 50 units: under the limit
        {446, 0, 50, 0},                   // 54 units: at the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.heightOffset);
        Marker marker;
        marker.x = c.x;
        marker.heightOffset = c.heightOffset;
        marker.update();
        EXPECT_FLOAT_EQ(marker.speedX, c.speedX);
        EXPECT_FLOAT_EQ(marker.speedY, c.speedY);
        EXPECT_FLOAT_EQ(marker.x, c.x + c.speedX);
        EXPECT_FLOAT_EQ(marker.y, -(c.heightOffset + c.speedY));
    }
}

TEST(MarkerAim, CloseToTheGoalStaysAwayForLong) {
    HeadlessSession session(300, 300);  // goal x 500
    Marker marker;
    // The first step is 8.3 cubed / 3000, about 0.19, and steps shrink as the gap closes, so fifty
    // of them leave roughly 4.6 units.
    marker.x = 500 - 8.3f;
    for (int i = 0; i < 50; ++i) marker.update();
    EXPECT_GT(500 - marker.x, 4.0f);
    EXPECT_LT(500 - marker.x, 5.0f);
}

TEST(MarkerDraw, PhaseAdvancesPerDrawNotPerUpdate) {
    HeadlessSession session;
    Marker marker;
    marker.update();
    marker.draw();
    marker.draw();
    // Two draws at 0.01 each; a share added by update would push the sum higher.
    EXPECT_DOUBLE_EQ(marker.phase, 0.02);
    EXPECT_EQ(marker.frameCount, 0);  // counted by the owner
}
