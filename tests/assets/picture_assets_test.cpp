// The pictures fit the way the game draws them: sizes, transparency and the wipe's coverage.
#include <gtest/gtest.h>

#include "asset_reading.h"
#include "assetgen/asset_list.h"

using asset_test::itemPath;
using asset_test::Picture;
using asset_test::readPicture;

TEST(PictureAssets, EveryPictureIsAPngThatCarriesAlpha) {
    for (const char* name : assetgen::kPictureFiles) {
        const Picture picture = readPicture(itemPath(name));
        ASSERT_TRUE(picture.ok) << name;
        EXPECT_TRUE(picture.fileHasAlpha) << name;
    }
}

// Where each picture is drawn, and the room it has there.
TEST(PictureAssets, SizesFitWhereTheyAreDrawn) {
    struct Room {
        const char* name;
        int x, y, maxRight, maxBottom;
    };
    const Room rooms[] = {
        {"title.png", 150, 100, 640, 250},   // above the menu and the rules
        {"LevelUp.png", 240, 50, 640, 140},  // inside its 90-pixel strip
        {"GameOver.png", 0, 0, 640, 480},   {"Porse.png", 0, 0, 640, 480},
        {"Ranking.png", 0, 0, 640, 480},    {"SceneChange.png", 0, 0, 640, 480},
    };
    for (const Room& room : rooms) {
        const Picture picture = readPicture(itemPath(room.name));
        ASSERT_TRUE(picture.ok) << room.name;
        EXPECT_LE(room.x + picture.width, room.maxRight) << room.name;
        EXPECT_LE(room.y + picture.height, room.maxBottom) << room.name;
    }
    const Picture splash = readPicture(itemPath("Sf_title.png"));
    ASSERT_TRUE(splash.ok);
    EXPECT_EQ(splash.width, 640);
    EXPECT_EQ(splash.height, 480);
}

TEST(PictureAssets, SplashCardIsOpaqueEverywhere) {
    const Picture splash = readPicture(itemPath("Sf_title.png"));
    ASSERT_TRUE(splash.ok);
    for (int y = 0; y < splash.height; ++y)
        for (int x = 0; x < splash.width; ++x) ASSERT_EQ(splash.alpha(x, y), 255) << x << "," << y;
}

// Half A in place, half B turned by pi about the screen centre: together they hide every pixel.
TEST(PictureAssets, WipeAndItsTurnedCopyCoverTheClosedScreen) {
    const Picture wipe = readPicture(itemPath("SceneChange.png"));
    ASSERT_TRUE(wipe.ok);
    ASSERT_EQ(wipe.width, 640);
    ASSERT_EQ(wipe.height, 480);
    int uncovered = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (wipe.alpha(x, y) < 255 && wipe.alpha(639 - x, 479 - y) < 255) ++uncovered;
    EXPECT_EQ(uncovered, 0);
}

// Open, half A's point (320, 240) rests at (610, 260) and half B's at (30, 220): only bands at
// the left and right edges may stay in view.
TEST(PictureAssets, OpenWipeLeavesOnlyEdgeBands) {
    const Picture wipe = readPicture(itemPath("SceneChange.png"));
    ASSERT_TRUE(wipe.ok);
    constexpr int kBand = 60;
    int intruding = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = kBand; x < 640 - kBand; ++x) {
            const int ax = x - 290, ay = y - 20;   // half A, shifted
            const int bx = 350 - x, by = 460 - y;  // half B, turned
            const bool a = ax >= 0 && ay >= 0 && ax < 640 && ay < 480 && wipe.alpha(ax, ay) > 0;
            const bool b = bx >= 0 && by >= 0 && bx < 640 && by < 480 && wipe.alpha(bx, by) > 0;
            if (a || b) ++intruding;
        }
    EXPECT_EQ(intruding, 0);
}

// Where the status bar writes its values while the wipe rests open (the plates at rest, texts
// 16 pixels high), the turned half leaves every pixel clear.
TEST(PictureAssets, OpenWipeLeavesTheStatusTextsClear) {
    const Picture wipe = readPicture(itemPath("SceneChange.png"));
    ASSERT_TRUE(wipe.ok);
    struct Text {
        const char* what;
        int x, y;
    } const texts[] = {{"Points", 5, 320}, {"Level", 38, 360}, {"NextLevel", 36, 400}, {"Life", 74, 440}};
    for (const Text& text : texts)
        for (int y = text.y; y < text.y + 18; ++y)
            for (int x = text.x; x < text.x + 120; ++x)
                ASSERT_EQ(wipe.alpha(350 - x, 460 - y), 0) << text.what << " at " << x << "," << y;
}

TEST(PictureAssets, StreakHeadSitsOnItsPointAndFitsItsRun) {
    const Picture line = readPicture(itemPath("Line.png"));
    ASSERT_TRUE(line.ok);
    EXPECT_LE(line.width, 282);
    EXPECT_EQ(line.height, 39);
    // Drawn additively, a pixel adds its colour times its alpha. Just behind the head the
    // brightest row is row 19, the head outshines the far end, and the edges add nothing.
    const auto light = [&](int x, int y) { return line.channel(x, y, 0) * line.alpha(x, y); };
    int bestRow = -1, best = -1;
    for (int y = 0; y < line.height; ++y)
        if (light(20, y) > best) best = light(20, y), bestRow = y;
    EXPECT_EQ(bestRow, 19);
    EXPECT_GT(light(2, 19), 4 * light(line.width - 2, 19));
    for (int x = 0; x < line.width; ++x) {
        EXPECT_EQ(line.alpha(x, 0), 0) << x;
        EXPECT_EQ(line.alpha(x, line.height - 1), 0) << x;
    }
}

TEST(PictureAssets, MarkerLayersAreSquareAndClearAroundTheReticle) {
    for (const char* name : {"Target1.png", "Target2.png", "Target3.png", "Target4.png"}) {
        const Picture target = readPicture(itemPath(name));
        ASSERT_TRUE(target.ok) << name;
        EXPECT_EQ(target.width, target.height) << name;
        const int last = target.width - 1;
        for (auto [x, y] : {std::pair{0, 0}, std::pair{last, 0}, std::pair{0, last}, std::pair{last, last}})
            EXPECT_EQ(target.alpha(x, y), 0) << name;
    }
}

TEST(PictureAssets, PauseLabelsShowThroughAClearWindow) {
    const Picture pause = readPicture(itemPath("Porse.png"));
    ASSERT_TRUE(pause.ok);
    // "Return", "Title", "End" at x 200, y 250, 290, 330, in an 18-pixel font.
    for (int y = 248; y < 352; ++y)
        for (int x = 198; x < 290; ++x) ASSERT_EQ(pause.alpha(x, y), 0) << x << "," << y;
}

TEST(PictureAssets, StatusPlateCarriesItsTexts) {
    const Picture plate = readPicture(itemPath("StateBar.png"));
    ASSERT_TRUE(plate.ok);
    EXPECT_LE(plate.height, 40);  // plates stand 40 pixels apart
    // Texts start 160 to 205 pixels in and 20 down; "Points...9999999" needs about 130 more.
    ASSERT_GE(plate.width, 205 + 130);
    for (int x = 160; x < 335; x += 5)
        for (int y = 20; y < plate.height; y += 4) EXPECT_GT(plate.alpha(x, y), 150) << x << "," << y;
    // At rest plate 0's left edge is at -200: its right part must reach into the window.
    EXPECT_GT(plate.width - 200, 100);
}
