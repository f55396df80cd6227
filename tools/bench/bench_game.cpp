// bench_game: plays the heaviest scene the rules allow and a scene of typical play through the
// game scene, rendered offscreen, and prints frame times.
//   bench_game [WORKDIR]   (WORKDIR's ../Item holds the assets; default: the current folder)
//
// Heaviest: the full corridor of 540 panels, four shots, the marker, the status bar, and ten
// targets bursting in the same frame (5,000 debris cubes), from the burst until the debris is
// gone. Typical: the corridor, one standing target, two shots and three bursts 60 frames apart.

#include "bench/burst_scene.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Figures {
    std::vector<double> frame;    // clear, frame routine, present (drawing included)
    std::vector<double> step;     // the frame routine alone: simulation and recording of draws
    std::vector<double> physics;  // the debris step alone
};

using bench::percentile;

// The debris step of every burst, on a copy so the scene itself is untouched.
double timeDebrisStep(const GameScene& scene) {
    static Target copy[GameScene::kTargets];
    std::copy(std::begin(scene.targets), std::end(scene.targets), std::begin(copy));
    const Clock::time_point t0 = Clock::now();
    for (Target& t : copy)
        if (t.exploding)
            for (Particle& p : t.particles)
                if (p.active) stepParticle(p);
    return millisSince(t0);
}

// One pass of the main loop around the game scene, measured.
void measuredFrame(bench::BurstScene& bench, Figures& figures, int shotsKept) {
    bench.keepShots(shotsKept);
    const Clock::time_point t0 = Clock::now();
    platform::clearScreen();
    const Clock::time_point t1 = Clock::now();
    bench.step();
    const double step = millisSince(t1);
    const double physics = timeDebrisStep(bench.scene());
    platform::present();
    platform::processMessages();
    const double total = millisSince(t0);
    figures.frame.push_back(total - physics);
    figures.step.push_back(step);
    figures.physics.push_back(physics);
}

Figures emptyFrames() {
    Figures f;
    for (int i = 0; i < 300; ++i) {
        const Clock::time_point t0 = Clock::now();
        platform::clearScreen();
        platform::present();
        platform::processMessages();
        f.frame.push_back(millisSince(t0));
    }
    return f;
}

Figures heaviest() {
    bench::BurstScene bench;
    Figures f;
    bench.burstAll();
    int frames = 0;
    while (bench.anyBursting() && frames < 3000) {
        measuredFrame(bench, f, 4);
        ++frames;
    }
    if (std::getenv("BENCH_GAME_CURVE"))
        for (std::size_t i = 0; i < f.frame.size(); i += 25)
            std::printf("  burst frame %4zu: %6.2f ms\n", i, f.frame[i]);
    return f;
}

Figures typical() {
    bench::BurstScene bench;
    Figures f;
    for (Target& t : bench.scene().targets) t.active = false;
    bench.scene().targets[9].spawn();
    for (int i = 0; i < 120; ++i) {
        if (i % 60 == 0) bench.burst(i / 60);
        measuredFrame(bench, f, 2);
    }
    while (bench.anyBursting()) measuredFrame(bench, f, 2);
    return f;
}

void print(const char* name, const Figures& f, double empty) {
    const double median = percentile(f.frame, 0.5), p95 = percentile(f.frame, 0.95);
    std::printf(
        "%-9s %5zu frames: frame median %6.2f ms, 95%% %6.2f ms (%.1fx an empty frame); "
        "frame routine median %.3f ms, 95%% %.3f ms; debris step median %.3f ms, max %.3f ms\n",
        name, f.frame.size(), median, p95, median / empty, percentile(f.step, 0.5), percentile(f.step, 0.95),
        percentile(f.physics, 0.5), percentile(f.physics, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (argc > 1 && chdir(argv[1]) != 0) {
        std::fprintf(stderr, "bench_game: cannot enter %s\n", argv[1]);
        return 2;
    }
    platform::HeadlessOptions options;
    options.render = true;
    options.audio = true;  // the mixer's share of a frame is part of the figure
    platform::useHeadless(options);
    if (platform::init(platform::kScreenWidth, platform::kScreenHeight, "bench_game") != 0) {
        std::fprintf(stderr, "bench_game: no platform\n");
        return 1;
    }
    platform::processMessages();
    const Figures empty = emptyFrames();
    const double emptyMedian = percentile(empty.frame, 0.5);
    std::printf("empty     %5zu frames: frame median %6.2f ms, 95%% %6.2f ms\n", empty.frame.size(), emptyMedian,
                percentile(empty.frame, 0.95));
    print("typical", typical(), emptyMedian);
    print("heaviest", heaviest(), emptyMedian);
    std::printf("(60 frames per second leaves 16.67 ms a frame)\n");
    platform::shutdown();
    return 0;
}
