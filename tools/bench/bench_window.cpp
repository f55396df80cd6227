// bench_window: the whole main loop (clear, frame routine, present with the scaled picture and
// the swap, messages) in the real window at 640 x 480, 1280 x 960 and fullscreen, in the title,
// in normal play (one burst at a time) and in the heaviest game scene (ten bursts at once). Prints
// the median, the 95th and 99th percentiles and the longest frame time per size and scene, and
// the ratio to an empty 640 x 480 frame of the same run.
//   bench_window [--scale fit|integer] [--only SIZE] [WORKDIR]   (WORKDIR's ../Item holds the
//   assets; SIZE is 640x480, 1280x960 or fullscreen, for a profile of one size)
// Needs an X display; for the fullscreen row, a 1920 x 1080 screen (Xvfb -screen 0 1920x1080x24).

#include "app/scene_switch.h"
#include "bench/burst_scene.h"
#include "game/game_scene.h"
#include "platform/platform.h"
#include "platform/render/renderer.h"
#include "platform/sdl/sdl_backend.h"
#include "program/scene_transition.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Size {
    const char* name;
    int width, height;
    bool fullscreen;
};
const Size kSizes[] = {
    {"640x480", 640, 480, false},
    {"1280x960", 1280, 960, false},
    {"fullscreen", 0, 0, true},
};

// Processor time of every thread of the process (the renderer's worker threads too): on a
// machine shared with other work it tells the work done from the time spent waiting for a core.
double processorMillis() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

constexpr std::size_t kBurstStart = 250;
std::vector<double> gProcessor;                       // processor time of each frame timed by loopOnce
std::vector<platform::renderer::FrameTimes> gPhases;  // where each of those frames' time went

// One pass of the main loop as the game runs it, `routine` standing for the scene.
double loopOnce(const std::function<void()>& routine) {
    const Clock::time_point t0 = Clock::now();
    const double p0 = processorMillis();
    platform::clearScreen();
    routine();
    platform::present();
    platform::processMessages();
    gProcessor.push_back(processorMillis() - p0);
    gPhases.push_back(platform::renderer::lastFrameTimes());
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void settle(int frames) {
    for (int i = 0; i < frames; ++i) loopOnce([] {});
}

std::vector<double> emptyFrames() {
    std::vector<double> t;
    for (int i = 0; i < 300; ++i) t.push_back(loopOnce([] {}));
    return t;
}

std::vector<double> titleFrames() {
    Program program;
    Scenes scenes;
    program.fonts.large = platform::createFont("しねきゃぷしょん", 18, 3, platform::FontAntialiasEdge);
    program.fonts.small = platform::createFont("しねきゃぷしょん", 16, 3, platform::FontAntialiasEdge);
    program.transition.picture = platform::loadPicture("../Item/SceneChange.png");
    program.sceneId = SceneId::Title;
    constructScene(scenes, program, SceneId::Title);
    std::vector<double> t;
    for (int i = 0; i < 400; ++i) {
        const double ms = loopOnce([&] {
            runSceneStep(scenes, program);
            runTransitionStep(program.transition, program.transitionOpen);
            platform::drawFormat(10, 10, platform::colour(255, 255, 255), program.fonts.large, "%.1f", 60.0);
        });
        if (i >= 100) t.push_back(ms);  // after the wipe has opened
    }
    destroyAllScenes(scenes);
    return t;
}

std::vector<double> burstFrames() {
    bench::BurstScene scene;
    scene.burstAll();
    std::vector<double> t;
    while (scene.anyBursting() && t.size() < 3000)
        t.push_back(loopOnce([&] {
            scene.keepShots(4);
            scene.step();
        }));
    return t;
}

// Normal play: the corridor as a game builds it (not every panel lit), the scene's own targets,
// and every 200 frames one shot and one target bursting, as an aimed game goes.
std::vector<double> playFrames() {
    Program program;
    GameScene scene(program, GameMode::Endless);
    std::vector<double> t;
    for (int i = 0; i < 1200; ++i) {
        t.push_back(loopOnce([&] {
            if (i % 200 == 100) {
                scene.shots[0].launch(500, 90);
                Target& target = scene.targets[(i / 200) % GameScene::kTargets];
                target.spawn();
                target.explode();
            }
            scene.frame(program.playResult, program.transition);
        }));
    }
    return t;
}

// Prints the frames timed since the last print.
void print(const char* size, const char* scene, const std::vector<double>& t, double empty) {
    const double median = bench::percentile(t, 0.5), p95 = bench::percentile(t, 0.95);
    std::vector<double> processor(gProcessor.end() - static_cast<long>(t.size()), gProcessor.end());
    std::printf(
        "%-10s %-6s %5zu frames: median %6.2f ms, 95%% %6.2f ms, 99%% %6.2f ms, most %6.2f ms, "
        "%5.1fx the empty frame; processor median %6.2f ms, 95%% %6.2f ms%s\n",
        size, scene, t.size(), median, p95, bench::percentile(t, 0.99), bench::percentile(t, 1.0), median / empty,
        bench::percentile(processor, 0.5), bench::percentile(processor, 0.95),
        p95 > 1000.0 / 60 ? "  (over 16.67 ms)" : "");
    // The bursts' first frames are the heaviest; how many light frames follow them varies with
    // the run, so they are also given on their own.
    if (std::strcmp(scene, "bursts") == 0 && t.size() > kBurstStart) {
        const std::vector<double> start(t.begin(), t.begin() + kBurstStart);
        std::printf("%-17s first %zu frames: median %6.2f ms, 95%% %6.2f ms\n", "", kBurstStart,
                    bench::percentile(start, 0.5), bench::percentile(start, 0.95));
    }
    std::vector<double> build, paint, show;
    for (auto p = gPhases.end() - static_cast<long>(t.size()); p != gPhases.end(); ++p) {
        build.push_back(p->build);
        paint.push_back(p->paint);
        show.push_back(p->show);
    }
    std::printf(
        "%-17s phases (median / 95%%): batches %.2f / %.2f ms, to OpenGL %.2f / %.2f ms, "
        "shown and swapped %.2f / %.2f ms\n",
        "", bench::percentile(build, 0.5), bench::percentile(build, 0.95), bench::percentile(paint, 0.5),
        bench::percentile(paint, 0.95), bench::percentile(show, 0.5), bench::percentile(show, 0.95));
    gProcessor.clear();
    gPhases.clear();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    platform::WindowOptions options;
    options.display = platform::WindowOptions::Display::Window;
    std::string only;
    int arg = 1;
    for (; arg + 1 < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
        if (std::strcmp(argv[arg], "--scale") == 0) options.scale = argv[arg + 1];
        else if (std::strcmp(argv[arg], "--only") == 0) only = argv[arg + 1];
    }
    if (arg < argc && chdir(argv[arg]) != 0) {
        std::fprintf(stderr, "bench_window: cannot enter %s\n", argv[arg]);
        return 2;
    }
    // The player's own settings are neither read nor changed.
    char config[] = "/tmp/bench_window.XXXXXX";
    if (!mkdtemp(config)) return 2;
    setenv("XDG_CONFIG_HOME", config, 1);
    setenv("XDG_STATE_HOME", config, 1);  // nor its last session's journal

    platform::useWindow(options);
    if (platform::init(platform::kScreenWidth, platform::kScreenHeight, "bench_window") != 0) {
        std::fprintf(stderr, "bench_window: no window (is DISPLAY set?)\n");
        return 1;
    }
    settle(30);
    const double empty = bench::percentile(emptyFrames(), 0.5);
    std::printf("empty 640x480 frame: median %.2f ms (scale %s)\n", empty,
                options.scale.empty() ? "fit" : options.scale.c_str());
    for (const Size& size : kSizes) {
        if (!only.empty() && only != size.name) continue;
        if (size.fullscreen) platform::setFullscreen(true);
        else platform::setWindowSize(size.width, size.height);
        settle(30);
        print(size.name, "empty", emptyFrames(), empty);
        print(size.name, "title", titleFrames(), empty);
        print(size.name, "play", playFrames(), empty);
        print(size.name, "bursts", burstFrames(), empty);
    }
    std::printf("(60 frames per second leaves 16.67 ms a frame)\n");
    platform::shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
    return 0;
}
