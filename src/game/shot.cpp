#include "game/shot.h"

#include "platform/platform.h"

void Shot::launch(float markerX, float markerY) {
    active = true;
    x = 500;
    y = 0;
    z = 0;
    speed = 20;
    aimX = markerX - 500;
    aimY = markerY;
}

// Contract: in-out position; clears `active` once the shot leaves the field. The caller still
// draws it on that frame.
void Shot::advance() {
    z = z + speed;
    x = aimX * z / 250.0f - 1.0f + 500.0f;
    y = aimY * z / 250.0f - 1.0f;
    if (x < 300 || x > 700 || y < 0 || y > 210 || z > 600) active = false;
}

void Shot::draw() const {
    const platform::Colour cyan = platform::colour(0, 200, 255);
    platform::drawLine3D({x, y, z - 10}, {x, y, z + 10}, cyan);
    platform::drawBox3D({x - 5, y - 5, z - 20}, {x + 5, y + 5, z + 20}, cyan, platform::colour(0, 0, 0), true);
}
