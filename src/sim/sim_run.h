#pragma once
#include "platform/headless/headless_backend.h"

#include <string>
#include <vector>

namespace sim {

struct SimOptions {
    platform::HeadlessOptions headless;
    std::string workdir;     // empty: the current folder
    std::string dataFolder;  // --data: the game's data; empty: DIR/../Item, or found as the game does
    std::string tracePath;   // empty: no trace; "-": standard output
    bool help = false, version = false;
};

// What --help prints, and a usage error on stderr after its message.
extern const char* const kRunnerUsage;

// Parses the runner's command line. On a mistake returns false with a message in `error`.
bool parseArguments(const std::vector<std::string>& args, SimOptions& options, std::string& error);

// Runs the game headless in this process. `trace`, when given, receives every trace line.
// Returns the game's exit status.
int runSim(SimOptions options, std::vector<std::string>* trace = nullptr);

}  // namespace sim
