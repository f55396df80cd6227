#include "game/particle.h"

namespace {

// Each speed is built from separate whole, tenth and hundredth draws, summed in double. The
// draws are sequenced one statement at a time: their order is part of the game.
float speedAcross() {
    if (platform::random(1) == 0) {
        const int tenths = platform::random(9);
        const int units = platform::random(5);
        const int hundredths = platform::random(9);
        return static_cast<float>(tenths * 0.1 + units + hundredths * 0.01);
    }
    const int units = platform::random(5);
    const int tenths = platform::random(9);
    const int hundredths = platform::random(9);
    return static_cast<float>(-units - tenths * 0.1 - hundredths * 0.01);
}

float speedUp() {
    if (platform::random(1) == 0) {
        const int tenths = platform::random(5);
        const int units = platform::random(6);
        const int hundredths = platform::random(9);
        return static_cast<float>((tenths + 4) * 0.1 + units + hundredths * 0.01);
    }
    const int units = platform::random(6);
    const int tenths = platform::random(5);
    const int hundredths = platform::random(9);
    return static_cast<float>(-units - (tenths + 4) * 0.1 - hundredths * 0.01);
}

float speedInDepth() {
    if (platform::random(1) == 0) {
        const int tenths = platform::random(9);
        const int units = platform::random(2);
        const int hundredths = platform::random(9);
        return static_cast<float>(tenths * 0.1 + units + hundredths * 0.01);
    }
    const int units = platform::random(6);
    const int tenths = platform::random(9);
    const int hundredths = platform::random(9);
    return static_cast<float>(-units - tenths * 0.1 - hundredths * 0.01);
}

}  // namespace

void prepareParticle(Particle& particle, float x, float y, float z) {
    particle.vx = speedAcross();
    particle.vy = speedUp();
    particle.vz = speedInDepth();
    particle.fallFrames = 0;
    particle.x = x;
    particle.y = y;
    particle.z = z;
    particle.active = true;
    const int green = 100 + platform::random(35);
    const int red = 200 + platform::random(55);
    particle.colour = platform::colour(red, green, 0);
}

// Contract: in-out every field of one active particle; true when it has just left the field.
bool stepParticle(Particle& p) {
    const float fall = static_cast<float>(p.vy - p.fallFrames * 0.25);
    p.y = p.y + fall;
    if (p.y > 10) p.x = p.x + p.vx;
    else p.vx = p.vx * 0.6f;
    // The walls reflect the speed only; a particle may stay beyond them for a few frames.
    if (p.x < 310 || p.x > 690) p.vx = -p.vx * 0.8f;
    if (p.y < 10) {
        p.vy = fall * -0.8f;
        p.fallFrames = 0;
    }
    if ((p.y < 10 && p.vy < 0.1f) || p.y < 0) {
        p.vy = 0;
        p.y = 10;
    }
    if (p.y > 10) p.z = p.z + p.vz;
    else p.z = p.z - 2;
    if (p.z < -300) {
        p.active = false;
        return true;
    }
    p.fallFrames += 1;
    return false;
}

// Set by the step that stopped its bounce; from there it rocks between 10 and 9.75 and its
// depth only falls (stepParticle's floor branches).
bool particleResting(const Particle& p) { return p.active && p.y == 10 && p.vy == 0 && p.fallFrames == 1; }

std::int32_t framesToLeave(const Particle& particle) {
    float z = particle.z;
    std::int32_t frames = 0;
    do {
        z = z - 2;
        ++frames;
    } while (!(z < -300));
    return frames;
}
