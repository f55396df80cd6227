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
        {stage.leftWall[0][0], 300, 15, -300},   {stage.leftWall[2][29], 300, 145, 1585},
        {stage.rightWall[1][3], 700, 80, -105},  {stage.ceiling[0][0], 315, 210, -300},
        {stage.ceiling[5][29], 640, 210, 1585},  {stage.floor[3][10], 510, 0, 350},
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

// Each colour takes green before red; walls are coloured pair by pair before ceiling and floor.
TEST(StageConstruction, ColoursFollowTheDrawOrder) {
    HeadlessSession session;
    auto nextColour = [] {
        int green = 100 + platform::random(35);
        int red = 200 + platform::random(55);
        return platform::colour(red, green, 0);
    };
    platform::seedRandom(5);
    platform::Colour expected[4];
    for (auto& c : expected) c = nextColour();
    platform::seedRandom(5);
    Stage stage;
    const Panel* firstPanels[4] = {&stage.leftWall[0][0], &stage.rightWall[0][0],
                                   &stage.leftWall[0][1], &stage.rightWall[0][1]};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(firstPanels[i]->colour.r, expected[i].r) << i;
        EXPECT_EQ(firstPanels[i]->colour.g, expected[i].g) << i;
        EXPECT_EQ(firstPanels[i]->colour.b, 0) << i;
        EXPECT_EQ(firstPanels[i]->colour.a, 255) << i;
    }
    // The ceiling's first colour comes after all 180 wall colours.
    platform::seedRandom(5);
    for (int i = 0; i < 180; ++i) nextColour();
    platform::Colour ceilingFirst = nextColour();
    EXPECT_EQ(stage.ceiling[0][0].colour.r, ceilingFirst.r);
    EXPECT_EQ(stage.ceiling[0][0].colour.g, ceilingFirst.g);
}
