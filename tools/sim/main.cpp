// torumerika-sim: runs the game without a display, with scripted input, a trace and screenshots.
#include "sim/sim_run.h"

#include <cstdio>
#include <utility>

int main(int argc, char** argv) {
    sim::SimOptions options;
    std::string error;
    if (!sim::parseArguments(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "torumerika-sim: %s\n", error.c_str());
        std::fprintf(stderr,
                     "usage: torumerika-sim [--frames N] [--seed S] [--issued-seed S] [--input FILE]\n"
                     "                      [--record FILE] [--trace FILE|-]\n"
                     "                      [--screenshot F=FILE.png]... [--workdir DIR] [--data DIR]\n"
                     "                      [--realtime] [--render] [--audio] [--fail-writes]\n"
                     "                      [--settings FILE] [--lang auto|ja|en]\n");
        return 2;
    }
    return sim::runSim(std::move(options));
}
