// トルメリカ: the game in its window.
#include "app/main_loop.h"
#include "platform/command_line.h"
#include "platform/host.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    platform::GameOptions options;
    const int status = platform::parseCommandLine(argc, argv, options);
    if (status >= 0) return status;
    const int located = platform::locateGameFiles(options);
    if (located >= 0) return located;
    // A journal is checked whole before the window opens: a bad one never starts a run.
    std::vector<platform::ScriptEvent> replay;
    std::string error;
    if (!options.replayFile.empty() && !platform::loadJournal(options.replayFile, replay, error)) {
        std::fprintf(stderr, "torumerika: %s\n", error.c_str());
        return 2;
    }
    platform::useWindow(options, std::move(replay));
    return runGame();
}
