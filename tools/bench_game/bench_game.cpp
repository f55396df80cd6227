// bench_game: plays the heaviest scene the rules allow and a scene of typical play through the
// game scene, rendered offscreen, and prints frame times.
//   bench_game [WORKDIR]   (WORKDIR's ../Item holds the assets; default: the current folder)
//
// Heaviest: the full corridor of 540 panels, four shots, the marker, the status bar, and ten
// targets bursting in the same frame (5,000 debris cubes), from the burst until the debris is
// gone. Typical: the corridor, one standing target, two shots and three bursts 60 frames apart.

#include "app/program.h"
#include "game/game_scene.h"
#include "platform/host.h"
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
    std::vector<double> frame;  // clear, frame routine, present (drawing included)
    std::vector<double> step;   // the frame routine alone: simulation and recording of draws
    std::vector<double> physics;  // the debris step alone
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * (v.size() - 1))];
}

void lightEveryPanel(Stage& stage) {
    for (auto& row : stage.leftWall) for (Panel& p : row) p.visible = true;
    for (auto& row : stage.rightWall) for (Panel& p : row) p.visible = true;
    for (auto& row : stage.ceiling) for (Panel& p : row) p.visible = true;
    for (auto& row : stage.floor) for (Panel& p : row) p.visible = true;
}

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

class Bench {
public:
    Bench() {
        program_ = std::make_unique<Program>();
        scene_ = std::make_unique<GameScene>(*program_, GameMode::Endless);
        // Let the corridor build and the plates come in, then light what is still dark.
        for (int i = 0; i < 120; ++i) frame(nullptr);
        lightEveryPanel(scene_->stage);
    }

    // One pass of the main loop around the game scene; `figures` null = not measured.
    void frame(Figures* figures, int shotsKept = 0) {
        for (int s = 0; s < shotsKept; ++s)
            if (!scene_->shots[s].active) scene_->shots[s].launch(460.0f + 25 * s, 90);
        const Clock::time_point t0 = Clock::now();
        platform::clearScreen();
        const Clock::time_point t1 = Clock::now();
        scene_->frame(program_->playResult, program_->transition);
        const double step = millisSince(t1);
        const double physics = figures ? timeDebrisStep(*scene_) : 0;
        platform::present();
        platform::processMessages();
        const double total = millisSince(t0);
        if (figures) {
            figures->frame.push_back(total - physics);
            figures->step.push_back(step);
            figures->physics.push_back(physics);
        }
    }

    bool anyBursting() const {
        for (const Target& t : scene_->targets)
            if (t.exploding) return true;
        return false;
    }

    void burst(int slot) {
        Target& t = scene_->targets[slot];
        t.spawn();
        t.explode();
    }

    // Keeps the scene's own spawns out of the way.
    void clearStandingTargets() {
        for (Target& t : scene_->targets) t.active = false;
    }

    GameScene& scene() { return *scene_; }

private:
    std::unique_ptr<Program> program_;
    std::unique_ptr<GameScene> scene_;
};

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
    Bench bench;
    Figures f;
    bench.clearStandingTargets();
    for (int slot = 0; slot < GameScene::kTargets; ++slot) bench.burst(slot);
    int frames = 0;
    while (bench.anyBursting() && frames < 3000) {
        bench.frame(&f, 4);
        ++frames;
    }
    if (std::getenv("BENCH_GAME_CURVE"))
        for (std::size_t i = 0; i < f.frame.size(); i += 25)
            std::printf("  burst frame %4zu: %6.2f ms\n", i, f.frame[i]);
    return f;
}

Figures typical() {
    Bench bench;
    Figures f;
    bench.clearStandingTargets();
    bench.scene().targets[9].spawn();
    for (int i = 0; i < 120; ++i) {
        if (i % 60 == 0) bench.burst(i / 60);
        bench.frame(&f, 2);
    }
    while (bench.anyBursting()) bench.frame(&f, 2);
    return f;
}

void print(const char* name, const Figures& f, double empty) {
    const double median = percentile(f.frame, 0.5), p95 = percentile(f.frame, 0.95);
    std::printf("%-9s %5zu frames: frame median %6.2f ms, 95%% %6.2f ms (%.1fx an empty frame); "
                "frame routine median %.3f ms, 95%% %.3f ms; debris step median %.3f ms, max %.3f ms\n",
                name, f.frame.size(), median, p95, median / empty, percentile(f.step, 0.5),
                percentile(f.step, 0.95), percentile(f.physics, 0.5), percentile(f.physics, 1.0));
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
    std::printf("empty     %5zu frames: frame median %6.2f ms, 95%% %6.2f ms\n", empty.frame.size(),
                emptyMedian, percentile(empty.frame, 0.95));
    print("typical", typical(), emptyMedian);
    print("heaviest", heaviest(), emptyMedian);
    std::printf("(60 frames per second leaves 16.67 ms a frame)\n");
    platform::shutdown();
    return 0;
}
