#pragma once
#include "platform/platform.h"

#include <cstdint>

// One orange debris cube of a burst target. Height 10 is the floor.
struct Particle {
    std::int32_t fallFrames = 0;  // since launch or the last bounce
    bool active = false;
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;  // launch speed of the current arc
    float z = 0;
    float vz = 0;
    platform::Colour colour;
};

// Launch values from the random source, at the target's centre.
void prepareParticle(Particle& particle, float x, float y, float z);

// One frame of flight, bounce, rest and drift. Returns true on the frame the particle passes
// the camera's depth and leaves the field.
bool stepParticle(Particle& particle);

// A particle that has come to rest on the floor stays there, rocking, and only drifts towards
// the camera, two units a frame: nothing but the frame it leaves matters to the rules then.
bool particleResting(const Particle& particle);
// For a resting particle: the frames until stepParticle() says it has left the field.
std::int32_t framesToLeave(const Particle& particle);
