#pragma once
#include "platform/platform.h"
#include "stage/level_up_banner.h"
#include "stage/panel.h"

#include <cstdint>

// The 3D play field: camera, light and fog for all 3D drawing, the corridor of panels that
// light up, recolour on the play timer's tick and stream toward the camera, and the level-up
// banner. Screens that only need the 3D settings construct one and call nothing else.
class Stage {
public:
    static constexpr int kWallRows = 3;
    static constexpr int kCeilingRows = 6;
    static constexpr int kColumns = 30;

    Panel ceiling[kCeilingRows][kColumns];
    Panel floor[kCeilingRows][kColumns];
    Panel leftWall[kWallRows][kColumns];
    Panel rightWall[kWallRows][kColumns];
    bool tick = false;  // written by the play loop every frame
    bool buildingUp = true;
    std::uint8_t* levelUpRef = nullptr;  // the shared levelUpFlag; set by the play loop
    std::int8_t buildPattern = 0;        // 0 scattered, 1 ascending, 2 descending columns
    std::int32_t frames = 0;
    std::int32_t recolourCount = 0;
    std::int32_t stripesOff = 0;
    std::int32_t levelUpPicture = -1;
    LevelUpBanner banner;
    bool debugMode = false;
    platform::Vec3 cameraPosition{500, 100, -300};
    platform::Vec3 cameraTarget{500, 40, 500};
    std::int32_t debugPage = 0;
    bool onePanelPerCall = false;  // a developer's check of the batch: each panel by itself

    Stage();

    // The play loop's share of the stage in one frame, in its order: the screen dims while the
    // banner shows, the play timer's tick and the shared levelUpFlag are taken, the build-up
    // pattern is drawn on the first frame and stepped on odd frames, then advance and draw.
    void runFrame(bool timerTick, std::uint8_t& levelUpFlag);

    void buildUpStep();
    void advance();
    void draw();
    void drawPanel(platform::Vec3 a, platform::Vec3 b, platform::Colour colour);

    // Calls fn(deciding, partner, row, column, wall) for every pair in the stage's one order:
    // wall rows (left, right), then ceiling rows (ceiling, floor), column by column. Random
    // colours are drawn in this order too.
    template <class Fn>
    void forEachPair(Fn fn) {
        for (int r = 0; r < kWallRows; ++r)
            for (int c = 0; c < kColumns; ++c) fn(leftWall[r][c], rightWall[r][c], r, c, true);
        for (int r = 0; r < kCeilingRows; ++r)
            for (int c = 0; c < kColumns; ++c) fn(ceiling[r][c], floor[r][c], r, c, false);
    }
};
