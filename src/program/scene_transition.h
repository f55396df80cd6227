#pragma once
#include <cstdint>

// The screen wipe: two copies of one picture, the second turned half a circle, that slide
// together to cover the screen and apart to reveal it.
struct SceneTransition {
    std::int32_t counter = 0;  // updates made while resting fully closed (0..10)
    std::uint8_t open = 1;     // copy of transitionOpen taken before each update
    float x = 320;
    float y = 240;
    float speedX = 0;
    float speedY = 0;
    std::int32_t picture = -1;
    std::int32_t alpha = 140;
    std::uint8_t closed = 0;  // 1 only after the update in which counter reached 5

    void update();
    void draw() const;
};

// The main loop's wipe step: copy the request, update, draw, and reopen after ten closed
// updates.
void runTransitionStep(SceneTransition& transition, std::uint8_t& transitionOpen);
