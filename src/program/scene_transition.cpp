/*
 * Eases the wipe's position and alpha towards its open or closed end and draws both copies there.
 * Updates resting at the closed end are counted: the fifth raises `closed`, the tenth makes the
 * step function request reopening, which takes effect on its next call.
 */
#include "program/scene_transition.h"

#include "platform/platform.h"

#include <cmath>

namespace {
// Squares of distances are formed in float, then truncated before the integer division.
std::int32_t alphaStep(std::int32_t distance) {
    float square = static_cast<float>(distance) * static_cast<float>(distance);
    // A distance under 23 gives 0 (22 * 22 / 500), so alpha stops short of its target.
    return static_cast<std::int32_t>(square) / 500;
}
}  // namespace

void SceneTransition::update() {
    const float x0 = x, y0 = y;
    closed = 0;
    if (open == 1) {
        speedX = -(std::fabs(30.0f - x0) * std::fabs(30.0f - x0)) / 500.0f;
        speedY = -(std::fabs(220.0f - y0) * std::fabs(220.0f - y0)) / 500.0f;
        alpha -= alphaStep(std::abs(140 - alpha));
        // Within 22 pixels the eased step is below 1; this minimum lets the wipe arrive.
        if (speedX > -1) speedX = -1;
        if (speedY > -1) speedY = -1;
        if (static_cast<int>(x0) == 30) speedX = 0;
        if (static_cast<int>(y0) == 220) speedY = 0;
    } else {
        speedX = (std::fabs(320.0f - x0) * std::fabs(320.0f - x0)) / 500.0f;
        speedY = (std::fabs(240.0f - y0) * std::fabs(240.0f - y0)) / 500.0f;
        alpha += alphaStep(std::abs(255 - alpha));
        // Closing from 140 gives 166, 181, 191, 199, then 205, which snaps to 255; the shrinking
        // steps alone would stall.
        if (alpha > 200) alpha = 255;
        if (speedX < 1) speedX = 1;
        if (speedY < 1) speedY = 1;
        bool atX = static_cast<int>(x0) == 320, atY = static_cast<int>(y0) == 240;
        if (atX) speedX = 0;
        if (atY) speedY = 0;
        if (atX && atY) counter += 1;
    }
    if (counter == 5) closed = 1;
    x = x0 + speedX;
    y = y0 + speedY;
}

void SceneTransition::draw() const {
    platform::setBlend(platform::Blend::Alpha, alpha);
    platform::drawPictureRotated(640 - static_cast<int>(x), 480 - static_cast<int>(y), 320, 240, 1.0, 0.0, picture,
                                 true);
    platform::drawPictureRotated(static_cast<int>(x), static_cast<int>(y), 320, 240, 1.0, 3.14159265358979, picture,
                                 true);
    // Later drawing must not inherit the wipe's blend.
    platform::setBlend(platform::Blend::None, 255);
}

void runTransitionStep(SceneTransition& transition, std::uint8_t& transitionOpen) {
    transition.open = transitionOpen;
    transition.update();
    transition.draw();
    if (transition.counter == 10) {
        transitionOpen = 1;
        transition.counter = 0;
    }
}
