// bench_render: draws the game's heaviest scene offscreen (540 corridor panels and 5,000 small
// lit, fogged debris cubes) and prints the median and 95th-percentile frame times, and their
// ratio to an empty frame. Usage: bench_render [frames]

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

namespace {

using platform::colour;
using platform::Vec3;

// Only the centre and colour are kept; the size is fixed where the cubes are drawn.
struct Cube {
    Vec3 centre;
    platform::Colour colour;
};

// Called once before the measurements, so all three run under the same state. The fog and
// background share one grey, which lets panels beyond the fog's far range of 1500 merge into the
// backdrop.
void setUpStage() {
    platform::setLighting(true);
    platform::setZBufferUse(true);
    platform::setZBufferWrite(true);
    platform::setPointLight({500, 100, -200}, 4000, 0, 0.002f, 1e-8f);
    platform::setCamera({500, 100, -300}, {500, 40, 500}, {0, 1, 0});
    platform::setFog(true);
    platform::setFogColour(150, 150, 150);
    platform::setFogRange(1000, 1500);
    platform::setBackgroundColour(150, 150, 150);
}

// Takes two opposite corners and derives the other two. If the heights differ it is a wall: (300,
// 15, z) and (300, 65, z + 50) give (300, 65, z) and (300, 15, z + 50). If they are equal it is a
// flat floor or ceiling piece. Corners 1 and 2 form the diagonal both triangles share.
void drawPanel(Vec3 a, Vec3 b, platform::Colour c) {
    platform::Vertex3D v[4];
    Vec3 p[4];
    if (a.y != b.y) p[0] = a, p[1] = {a.x, b.y, a.z}, p[2] = {b.x, a.y, b.z}, p[3] = b;
    else p[0] = a, p[1] = {b.x, a.y, a.z}, p[2] = {a.x, a.y, b.z}, p[3] = b;
    for (int i = 0; i < 4; ++i) v[i] = {p[i], {0, 0, -1}, c, colour(0, 0, 0, 0)};
    const std::uint16_t indices[6] = {0, 1, 2, 3, 2, 1};
    platform::drawTriangles(v, 4, indices, 2);
}

// Each of the 30 rows has 6 wall panels and 12 in the floor and ceiling, 540 in all. The rows lie
// 65 apart and 30 * 65 is the modulus 1950, so they stay evenly spaced at whatever frame number
// wraps them.
void drawCorridor(int frame) {
    const platform::Colour orange = colour(230, 118, 0);
    for (int c = 0; c < 30; ++c) {
        // Panels stream toward the camera as in play.
        float z = static_cast<float>((65 * c + 2 * frame) % 1950) - 300;
        for (int r = 0; r < 3; ++r) {
            float y = 15.0f + 65 * r;
            drawPanel({300, y, z}, {300, y + 50, z + 50}, orange);
            drawPanel({700, y, z}, {700, y + 50, z + 50}, orange);
        }
        // Six panels 50 wide run from x 315 to 690, between the walls at 300 and 700.
        for (int r = 0; r < 6; ++r) {
            float x = 315.0f + 65 * r;
            drawPanel({x, 210, z}, {x + 50, 210, z + 50}, orange);
            drawPanel({x, 0, z}, {x + 50, 0, z + 50}, orange);
        }
    }
}

// This clock sums the time of all the process's threads, so a frame's figure can exceed its wall
// time.
double cpuMillis() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time of one frame; `cpu` gets the processor time of all threads (the renderer's own
// threads included), which other load on the machine does not inflate.
double runFrame(const std::function<void()>& draw, double* cpu = nullptr) {
    double cpuStart = cpuMillis();
    auto start = std::chrono::steady_clock::now();
    platform::processMessages();
    platform::clearScreen();
    draw();
    platform::present();  // draws the frame and reads it back, so the time includes the GPU
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (cpu) *cpu = cpuMillis() - cpuStart;
    return wall;
}

// All in milliseconds; the first two are wall time.
struct Figures {
    double median, p95, cpuMedian;
};

// Runs 10 frames more than asked and drops those, so `draw` sees frame numbers 10 and up in the
// measured part. `frames` must be at least 1, or the lookups below would index empty vectors.
Figures measure(int frames, const std::function<void(int)>& draw) {
    std::vector<double> times, cpuTimes;
    for (int i = 0; i < frames + 10; ++i) {
        double cpu = 0;
        double t = runFrame([&] { draw(i); }, &cpu);
        if (i < 10) continue;  // the first frames compile shaders and fill caches
        times.push_back(t);
        cpuTimes.push_back(cpu);
    }
    std::sort(times.begin(), times.end());
    // Sorted apart from the wall times, so the two medians may come from different frames.
    std::sort(cpuTimes.begin(), cpuTimes.end());
    // With 200 frames these are entries 100 and 190 of the sorted times; with a single frame both
    // are entry 0.
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 95 / 100)],
            cpuTimes[cpuTimes.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1, which keeps the sample lists in
    // measure() from being empty.
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    platform::HeadlessOptions options;
    options.render = true;
    platform::useHeadless(options);
    if (platform::init(platform::kScreenWidth, platform::kScreenHeight, "bench") != 0) {
        std::fprintf(stderr, "bench_render: cannot start the renderer\n");
        return 1;
    }
    // If no pixels have been presented yet, one trial frame shows whether offscreen drawing works;
    // without it the timings would mean nothing.
    if (platform::lastPresentedPixels().empty()) {
        runFrame([] {});
        if (platform::lastPresentedPixels().empty()) {
            std::fprintf(stderr, "bench_render: no offscreen OpenGL here\n");
            return 1;
        }
    }
    setUpStage();

    // The constant seed repeats the same cubes from run to run, so figures can be compared. The
    // ranges match the corridor's cross-section, x 300 to 700 and y 0 to 210.
    std::mt19937 random(20061);
    std::uniform_real_distribution<float> x(300, 700), y(0, 210), z(-300, 600);
    std::vector<Cube> cubes(5000);
    for (Cube& c : cubes) c = {{x(random), y(random), z(random)}, colour(200 + random() % 56, 100 + random() % 36, 0)};

    // The baseline: its median is the divisor for the "x empty" column, so its own row shows 1.0.
    Figures empty = measure(frames, [](int) {});
    Figures corridor = measure(frames, drawCorridor);
    Figures heavy = measure(frames, [&](int frame) {
        drawCorridor(frame);
        // The cubes stay where they were placed, 8 units on a side, while the corridor moves with
        // the frame number.
        for (const Cube& c : cubes)
            platform::drawBox3D({c.centre.x - 4, c.centre.y - 4, c.centre.z - 4},
                                {c.centre.x + 4, c.centre.y + 4, c.centre.z + 4}, c.colour, colour(255, 255, 255),
                                true);
    });
    platform::shutdown();

    std::printf("bench_render: %d frames each, 640 x 480 offscreen\n", frames);
    std::printf("%-34s %10s %10s %8s %12s\n", "frame", "median ms", "p95 ms", "x empty", "cpu ms (all)");
    auto row = [&](const char* name, Figures f) {
        std::printf("%-34s %10.2f %10.2f %8.1f %12.2f\n", name, f.median, f.p95, f.median / empty.median, f.cpuMedian);
    };
    row("empty (clear and read back)", empty);
    row("540 panels", corridor);
    row("540 panels + 5000 debris cubes", heavy);
    std::printf("budget at 60 frames per second: 16.67 ms\n");
    return 0;
}
