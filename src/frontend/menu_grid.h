#pragma once
#include <cstdint>

// One bright streak sliding along a grid line, from one screen edge to beyond the opposite one.
struct GridStreak {
    bool active = false;
    float x = 0;
    float y = 0;
    float speedX = 0;
    float speedY = 0;
    float angle = 0;  // radians, the picture's rotation
};

// The menu screens' backdrop: a dim grid of lines with streaks that enter from the four edges.
// The owner calls update, then draw, then adds 1 to `frameCount`, once a frame.
struct MenuGrid {
    static constexpr int kGroups = 4;  // entering from the top, left, bottom, right edge
    static constexpr int kLineRoom = 22;

    GridStreak streaks[kGroups][kLineRoom];
    std::int32_t picture = -1;
    std::int8_t centreX = 0;  // point of the picture placed on a streak's position
    std::int8_t centreY = 19;
    std::int8_t lineCount = kLineRoom;  // grid lines per direction, streaks per group
    std::int32_t frameCount = 0;

    MenuGrid();
    void update();
    void draw() const;
    // What every owner does once a frame: update, draw, count the frame.
    void runFrame() {
        update();
        draw();
        frameCount += 1;
    }
    // Starts the streak of group g on grid line n from its edge.
    void launch(int g, int n);

private:
    int lines() const { return lineCount < 0 ? 0 : lineCount > kLineRoom ? kLineRoom : lineCount; }
};
