// トルメリカ: the game in its window.
#include "app/main_loop.h"
#include "launcher/command_line.h"
#include "launcher/game_files.h"
#include "platform/network/journal_fetch.h"
#include "platform/network/player_key.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    platform::catchEndSignals();
    launcher::GameOptions options;
    const int status = launcher::parseCommandLine(argc, argv, options);
    // A negative status means the run goes on. Zero or more is the program's exit status, returned
    // before any game file is looked for.
    if (status >= 0) return status;
    if (options.playerKey)
        return platform::network::playerKeyCommand(!options.playerKeyTyped.empty(), options.playerKeyTyped);
    const int located = launcher::locateGameFiles(options);
    if (located >= 0) return located;
    // A journal is checked whole before the window opens: a bad one never starts a run.
    std::vector<platform::ScriptEvent> replay;
    std::string error;
    const std::string& from = options.replayFile;
    // With no replay named the test stops here: neither loader runs and `replay` stays empty.
    // Otherwise the form of `from` picks the loader, and both report through the same `replay` and
    // `error`.
    if (!from.empty() &&
        !(platform::network::isJournalAddress(from) ? platform::network::fetchJournal(from, replay, error)
                                                    : platform::loadJournal(from, replay, error))) {
        platform::errorLine("%s", error.c_str());
        return 2;
    }
    // The options and events are handed over before runGame() starts; `replay` is moved from and
    // empty of use after this.
    platform::useWindow(options, std::move(replay));
    return platform::windowExitStatus(runGame());
}
