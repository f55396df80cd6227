#pragma once
#include "game/particle.h"

#include <cstdint>

// A white cube that stands still for a while and either bursts into debris when shot or
// escapes. All its debris is prepared at spawn, so a hit neither allocates nor draws random
// numbers.
struct Target {
    static constexpr int kParticles = 500;

    bool active = false;
    float x = 0;
    float y = 0;
    float z = 250;
    Particle particles[kParticles];
    std::int32_t finishedParticles = 0;  // particles gone during the current burst
    bool exploding = false;
    // Unseen, a particle at rest is counted as gone at once; the burst lasts until the frame the
    // last of them would leave.
    std::int32_t burstFrames = 0;
    std::int32_t lastRestingLeaves = 0;
    std::int32_t age = 0;

    bool free() const { return !active && !exploding; }
    void spawn();
    void explode();
    // Returns true on the frame the target escapes (a miss for the caller).
    bool frameStep(std::int8_t level);
    void draw() const;
};

// Frames a target stands before it escapes: 165 / level + 25.
std::int32_t targetLifetime(std::int8_t level);
