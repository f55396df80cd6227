// Prints how fast the runner simulates the game headless with drawing off, and how well the
// real-time loop keeps 60 frames per second while sleeping rather than spinning.
//   bench_frame [WORKDIR]   (WORKDIR's ../Item holds the assets; default: the current folder)

#include "sim/sim_run.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Figures {
    double wall, cpu;
};

Figures timeRun(long long frames, bool realtime, const char* workdir) {
    sim::SimOptions options;
    options.headless.frames = frames;
    options.headless.realtime = realtime;
    if (workdir) options.workdir = workdir;
    double cpu0 = cpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    sim::runSim(options);
    auto t1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(t1 - t0).count(), cpuSeconds() - cpu0};
}

}  // namespace

int main(int argc, char** argv) {
    const char* workdir = argc > 1 ? argv[1] : nullptr;
    Figures fast = timeRun(10000, false, workdir);
    std::printf("headless, drawing off: 10000 frames in %.2f s (%.0f frames/s; target under 10 s)\n", fast.wall,
                10000 / fast.wall);
    Figures paced = timeRun(600, true, workdir);
    std::printf(
        "real time: 600 frames in %.3f s (target 10 s within 1%%: %.2f%% off), "
        "CPU %.3f s (%.1f%% of the wall time)\n",
        paced.wall, (paced.wall - 10.0) / 10.0 * 100, paced.cpu, paced.cpu / paced.wall * 100);
    return 0;
}
