// The status plates sliding in.

#include "stage/status_bar.h"

#include <gtest/gtest.h>

namespace {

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
            if (static_cast<int>(bar.plates[i].x) != -200 + 38 * i)
                return false;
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
