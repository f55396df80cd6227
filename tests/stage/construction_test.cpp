#include "headless_session.h"
#include "stage/stage.h"

#include <gtest/gtest.h>

TEST(StageConstruction, PanelsStandWhereTheCorridorNeedsThem) {
    HeadlessSession session;
    Stage stage;
    struct Case {
        const Panel& panel;
        float x, y, z;
    };
    const Case cases[] = {
        {stage.leftWall[0][0], 300, 15, -300},  {stage.leftWall[2][29], 300, 145, 1585},
        {stage.rightWall[1][3], 700, 80, -105}, {stage.ceiling[0][0], 315, 210, -300},
        {stage.ceiling[5][29], 640, 210, 1585}, {stage.floor[3][10], 510, 0, 350},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.panel.x, c.x);
        EXPECT_EQ(c.panel.y, c.y);
        EXPECT_EQ(c.panel.z, c.z);
    }
    EXPECT_EQ(stage.cameraPosition.x, 500);
    EXPECT_EQ(stage.cameraPosition.y, 100);
    EXPECT_EQ(stage.cameraPosition.z, -300);
    EXPECT_EQ(stage.banner.counter, 0);
    EXPECT_EQ(stage.banner.x, 240);
    EXPECT_EQ(stage.banner.y, 50);
}

// Each colour takes green (100 + a draw of 0..35) before red (200 + a draw of 0..55); walls are
// coloured pair by pair before ceiling and floor. The values are worked out from the generator:
// mt19937 seeded with 5 gives 953453411, 236996814, 3739766767, 3570525885, 887852006,
// 1562238070, 3945403792, 4206684233, ... and its 361st and 362nd numbers are 577087828 and
// 1193802932; a draw of 0..n is the number modulo n + 1.
TEST(StageConstruction, ColoursFollowTheDrawOrder) {
    HeadlessSession session;
    platform::seedRandom(5);
    Stage stage;
    struct Case {
        const char* what;
        const Panel& panel;
        int red, green;
    } const cases[] = {
        {"left wall, first", stage.leftWall[0][0], 254, 135},
        {"right wall, first", stage.rightWall[0][0], 245, 107},
        {"left wall, second column", stage.leftWall[0][1], 222, 126},
        {"right wall, second column", stage.rightWall[0][1], 217, 128},
        // after the 180 wall colours (360 numbers)
        {"ceiling, first", stage.ceiling[0][0], 228, 116},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.panel.colour.r, c.red) << c.what;
        EXPECT_EQ(c.panel.colour.g, c.green) << c.what;
        EXPECT_EQ(c.panel.colour.b, 0) << c.what;
        EXPECT_EQ(c.panel.colour.a, 255) << c.what;
    }
}
