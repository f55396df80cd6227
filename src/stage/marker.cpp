#include "stage/marker.h"

#include "platform/platform.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kSpeedLimit = 50;

// The cube keeps the sign and lets the marker close the last units ever more slowly, so it
// never overshoots its goal.
float cubeStep(float distance) {
    float step = distance * distance * distance / 3000.0f;
    if (step > kSpeedLimit) step = kSpeedLimit;
    if (step < -kSpeedLimit) step = -kSpeedLimit;
    return step;
}

int clampInt(int value, int low, int high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

}  // namespace

Marker::Marker() {
    pictures[0] = platform::loadPicture("../Item/Target1.png");
    pictures[1] = platform::loadPicture("../Item/Target2.png");
    pictures[2] = platform::loadPicture("../Item/Target3.png");
    pictures[3] = platform::loadPicture("../Item/Target4.png");
    platform::hideCursor();
}

// Contract: in the mouse position; in-out `x`, `heightOffset`; out `mouseX`, `mouseY`,
// `speedX`, `speedY`, `y` = -`heightOffset`.
void Marker::update() {
    platform::mousePosition(mouseX, mouseY);
    // A cursor outside the aiming area aims from the nearest point of its edge.
    mouseX = clampInt(mouseX, 0, 640);
    mouseY = clampInt(mouseY, 0, 350);

    speedX = cubeStep(static_cast<float>(mouseX) - x + 200.0f);
    speedY = cubeStep(static_cast<float>(mouseY) - heightOffset - 300.0f);

    heightOffset += speedY;
    x += speedX;
    y = -heightOffset;
}

// Contract: in `x`, `y`, `z`, `pictures`; in-out `phase`; out the four billboards, drawn over
// everything else of the frame.
void Marker::draw() {
    phase += 0.01;
    const double turn = 2.0 * std::numbers::pi * phase;
    const platform::Vec3 at{x, y, z};

    platform::setZBufferUse(false);
    platform::drawBillboard(at, 0.5f, 0.5f, static_cast<float>(250.0 + 50.0 * std::sin(turn)), static_cast<float>(turn),
                            pictures[0], true);
    platform::drawBillboard(at, 0.5f, 0.5f, 200, static_cast<float>(-std::numbers::pi * phase), pictures[1], true);
    platform::drawBillboard(at, 0.5f, 0.5f, 200, static_cast<float>(std::numbers::pi * phase), pictures[2], true);
    platform::drawBillboard(at, 0.5f, 0.5f, 200, 0, pictures[3], true);
    platform::setZBufferUse(true);
}
