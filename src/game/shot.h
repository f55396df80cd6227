#pragma once

// A cyan bar that flies from (500, 0, 0) through the marker's aim point into the depth.
struct Shot {
    bool active = false;
    float x = 0;
    float y = 0;
    float z = 0;
    float aimX = 0;  // marker x - 500 at launch
    float aimY = 0;  // marker y at launch
    float speed = 0;

    void launch(float markerX, float markerY);
    void advance();
    void draw() const;
};
