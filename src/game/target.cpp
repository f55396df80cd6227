/*
 * Runs one target slot through its life. spawn() makes it active with its debris already prepared,
 * then frameStep() ages it until it escapes or explode() turns it into flying debris. These
 * methods never leave active and exploding set together, and the slot is free once both are false.
 * finishedParticles is cleared in spawn() alone, so a burst needs a spawn before it.
 */
#include "game/target.h"

#include "platform/platform.h"

#include <algorithm>

std::int32_t targetLifetime(std::int8_t level) {
    // A level below 1 cannot arise in play; it must not divide by zero either.
    const std::int32_t divisor = level < 1 ? 1 : level;
    return 165 / divisor + 25;
}

void Target::spawn() {
    exploding = false;
    active = true;
    x = static_cast<float>(350 + platform::random(250));
    y = static_cast<float>(50 + platform::random(120));
    z = 250;
    age = 0;
    finishedParticles = 0;
    for (Particle& particle : particles) prepareParticle(particle, x, y, z);
}

void Target::explode() {
    active = false;
    age = 0;
    exploding = true;
    burstFrames = 0;
    lastRestingLeaves = 0;
}

// Contract: in `level`; in-out the slot's state and its debris; out the drawn target or debris,
// and true when the target has just escaped.
bool Target::frameStep(std::int8_t level) {
    bool escaped = false;
    if (active) {
        age += 1;
        // The limit follows the current level, so a level-up also shortens the life of a target
        // already standing: from level 1 to 2 it falls from 190 to 107 frames.
        if (age > targetLifetime(level)) {
            active = false;
            escaped = true;
        }
    }
    const bool seen = platform::framesDrawn();
    // Tested before this frame's step, so the slot comes free one call after the last particle has
    // left.
    if (exploding && finishedParticles >= kParticles && burstFrames >= lastRestingLeaves) exploding = false;
    if (exploding) {
        burstFrames += 1;
        for (Particle& particle : particles) {
            if (!particle.active) continue;
            if (stepParticle(particle)) {
                finishedParticles += 1;
            } else if (!seen && particleResting(particle)) {
                particle.active = false;
                finishedParticles += 1;
                // At rest on burst frame 40 with z -100, a particle needs 101 more steps to pass
                // -300, so the burst lasts until frame 141, just as if it had been stepped and
                // drawn.
                lastRestingLeaves = std::max(lastRestingLeaves, burstFrames + framesToLeave(particle));
            }
        }
    }
    if (seen) draw();
    return escaped;
}

void Target::draw() const {
    if (active) {
        const platform::Colour white = platform::colour(255, 255, 255);
        const platform::Colour red = platform::colour(255, 0, 0);
        const platform::Colour black = platform::colour(0, 0, 0);
        platform::drawBox3D({x - 30, y - 30, z - 30}, {x + 30, y + 30, z + 30}, white, white, true);
        // The three grade zones.
        for (float half : {30.0f, 15.0f, 2.0f})
            platform::drawBox3D({x - half, y - half, z - 30}, {x + half, y + half, z + 30}, red, black, false);
        return;
    }
    if (!exploding) return;
    const platform::Colour shine = platform::colour(255, 255, 255);
    for (const Particle& p : particles)
        if (p.active)
            platform::drawBox3D({p.x - 4, p.y - 4, p.z - 4}, {p.x + 4, p.y + 4, p.z + 4}, p.colour, shine, true);
}
