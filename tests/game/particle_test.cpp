// Debris physics and the life of a burst.

#include "game/particle.h"
#include "game/target.h"
#include "platform/host/host.h"

#include <gtest/gtest.h>

namespace {

Particle resting(float x, float z) {
    Particle p;
    p.active = true;
    p.x = x;
    p.y = 10;
    p.z = z;
    p.vx = 1;
    p.fallFrames = 1;
    return p;
}

TEST(Particle, AtRestItAlternatesBetween9_75And10WhileDriftingAndSlowing) {
    Particle p = resting(500, 250);
    stepParticle(p);
    EXPECT_FLOAT_EQ(p.y, 9.75f);
    EXPECT_FLOAT_EQ(p.vy, 0.2f);
    EXPECT_FLOAT_EQ(p.z, 248);
    EXPECT_FLOAT_EQ(p.vx, 0.6f);
    EXPECT_FLOAT_EQ(p.x, 500);
    stepParticle(p);
    EXPECT_EQ(p.y, 10.0f);
    EXPECT_EQ(p.vy, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 246);
    EXPECT_FLOAT_EQ(p.vx, 0.36f);
    stepParticle(p);
    EXPECT_FLOAT_EQ(p.y, 9.75f);
}

TEST(Particle, ARestingParticleLeavesAfter276Frames) {
    Particle p = resting(500, 250);
    int frames = 1;
    while (!stepParticle(p)) ++frames;
    EXPECT_EQ(frames, 276);
    EXPECT_FALSE(p.active);
}

TEST(Particle, FlightBouncesAndFalls) {
    struct Case {
        const char* what;
        float y, vy;
        int fallFrames;
        float wantY, wantVy;
        int wantFallFrames;
    };
    const Case cases[] = {
        // fall = 2 - 4 * 0.25 = 1
        {"rising", 50, 2, 4, 51, 2, 5},
        // fall -3 takes it to 9: a bounce at 2.4 upward
        {"bounce", 12, 1, 16, 9, 2.4f, 1},
        // fall -0.1 to 9.9: the bounce speed 0.08 is below 0.1, so it rests
        {"bounce too weak", 10, 0.15f, 1, 10, 0, 1},
        // fall -12 to -1: stops on the floor at once instead of bouncing
        {"below 0", 11, -6, 24, 10, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Particle p;
        p.active = true;
        p.x = 500;
        p.y = c.y;
        p.z = 250;
        p.vy = c.vy;
        p.vz = 1;
        p.fallFrames = c.fallFrames;
        stepParticle(p);
        EXPECT_FLOAT_EQ(p.y, c.wantY);
        EXPECT_FLOAT_EQ(p.vy, c.wantVy);
        EXPECT_EQ(p.fallFrames, c.wantFallFrames);
    }
}

// Beyond a wall the speed is reversed and shrunk on every frame the particle stays there; the
// position itself is never pulled back.
TEST(Particle, WallsReflectTheSpeedOnly) {
    Particle p;
    p.active = true;
    p.x = 689;
    p.y = 100;
    p.z = 250;
    p.vx = 5;
    p.vy = 0.5f;
    stepParticle(p);
    EXPECT_FLOAT_EQ(p.x, 694);
    EXPECT_FLOAT_EQ(p.vx, -4);
    stepParticle(p);
    EXPECT_FLOAT_EQ(p.x, 690);
    EXPECT_FLOAT_EQ(p.vx, -4);
    Particle left = p;
    left.x = 300;
    left.vx = -1;
    stepParticle(left);
    EXPECT_FLOAT_EQ(left.x, 299);
    EXPECT_FLOAT_EQ(left.vx, 0.8f);
    stepParticle(left);
    EXPECT_FLOAT_EQ(left.vx, -0.64f);
}

TEST(Target, SpawnPreparesEveryParticleInItsRanges) {
    platform::seedRandom(99);
    Target target;
    target.spawn();
    EXPECT_TRUE(target.active);
    EXPECT_GE(target.x, 350);
    EXPECT_LE(target.x, 600);
    EXPECT_GE(target.y, 50);
    EXPECT_LE(target.y, 170);
    bool sawUp = false, sawDown = false;
    for (const Particle& p : target.particles) {
        ASSERT_TRUE(p.active);
        EXPECT_EQ(p.x, target.x);
        EXPECT_EQ(p.z, 250);
        EXPECT_LE(std::abs(p.vx), 5.99f + 1e-5f);
        EXPECT_GE(std::abs(p.vy), 0.4f - 1e-5f);
        EXPECT_LE(std::abs(p.vy), 6.99f + 1e-5f);
        EXPECT_GE(p.vz, -6.99f - 1e-5f);
        EXPECT_LE(p.vz, 2.99f + 1e-5f);
        EXPECT_GE(p.colour.r, 200);
        EXPECT_GE(p.colour.g, 100);
        EXPECT_LE(p.colour.g, 135);
        EXPECT_EQ(p.colour.b, 0);
        sawUp = sawUp || p.vy > 0;
        sawDown = sawDown || p.vy < 0;
    }
    EXPECT_TRUE(sawUp && sawDown);
}

// A burst keeps its slot busy until the last of the 500 particles has passed the camera.
TEST(Target, ABurstEndsWhenAllItsParticlesAreGone) {
    platform::seedRandom(3);
    Target target;
    target.spawn();
    target.explode();
    int frames = 0;
    while (target.exploding && frames < 2000) {
        EXPECT_FALSE(target.frameStep(1));
        ++frames;
    }
    EXPECT_FALSE(target.exploding);
    EXPECT_TRUE(target.free());
    EXPECT_EQ(target.finishedParticles, Target::kParticles);
    // The slowest particle rests at the target's depth or beyond: at least 276 frames.
    EXPECT_GT(frames, 276);
    EXPECT_LT(frames, 2000);
}

TEST(Target, StandsItsLifetimeThenEscapesOnce) {
    platform::seedRandom(4);
    Target target;
    target.spawn();
    target.frameStep(3);  // the spawn frame's own step
    int standing = 1;
    while (!target.frameStep(3)) ++standing;
    EXPECT_EQ(standing, 80);
    EXPECT_FALSE(target.active);
    EXPECT_FALSE(target.frameStep(3));
}

}  // namespace
