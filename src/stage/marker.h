#pragma once
#include <cstdint>

// The player's aim point: four turning pictures at depth 249 that follow the mouse with a
// speed-limited step. Also keeps the game's miss counter and a frame counter for its owner.
class Marker {
public:
    float x = 100;
    float y = 0;
    float speedX = 0;
    float speedY = 0;  // positive while the marker moves down
    float z = 249;
    float speedZ = 0;
    std::int32_t pictures[4] = {-1, -1, -1, -1};
    double phase = 0;
    float heightOffset = 0;  // grows downward, like screen y
    std::int8_t misses = 0;
    std::int32_t frameCount = 0;  // advanced by the owner after draw
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;

    Marker();  // hides the system cursor for good

    void update();
    void draw();
    // What every owner does once a frame: update, draw, count the frame.
    void runFrame() {
        update();
        draw();
        frameCount += 1;
    }
};
