// torumerika-sim: runs the game without a display, with scripted input, a trace and screenshots.
#include "launcher/command_line.h"
#include "sim/replay_service.h"
#include "sim/sim_run.h"

#include <cstdio>
#include <utility>

int main(int argc, char** argv) {
    // --serve: one child per journal asked for on standard input (sim/replay_service.h).
    if (argc == 2 && std::string(argv[1]) == "--serve") return sim::serveReplays();
    sim::SimOptions options;
    std::string error;
    if (!sim::parseArguments(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "torumerika-sim: %s\n%s", error.c_str(), sim::kRunnerUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(sim::kRunnerUsage, stdout);
        return 0;
    }
    if (options.version) {
        // The runner is the game's own code: it answers with the game's version.
        std::printf("%s\n", launcher::versionText());
        return 0;
    }
    return sim::runSim(std::move(options));
}
