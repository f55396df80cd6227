#pragma once
// The game's command line. One table of options serves every flag the game takes; the window,
// the data search and the journal read what they need from GameOptions.

#include <string>

namespace platform {

struct GameOptions {
    std::string dataFolder;   // --data DIR: the folder that holds the pictures, music, effects
    std::string rankingFile;  // --ranking FILE: overrides where the ranking is kept
    enum class Display { Remembered, Fullscreen, Window };
    Display display = Display::Remembered;  // --fullscreen / --window, else the settings' choice
    std::string scale;        // --scale fit|integer; empty = the settings' choice
    std::string recordFile;   // --record FILE: journal of this session
    std::string replayFile;   // --replay FILE: plays a journal instead of the player's input
    std::string traceFile;    // --trace FILE: the game's events as the runner writes them
};

// Reads argv. Returns -1 when the game should start with `options`, otherwise the exit status
// the program ends with: 0 after --help or --version, 2 after a usage error (the usage is then
// printed on stderr).
int parseCommandLine(int argc, char** argv, GameOptions& options);

// The version line printed by --version: the project's version, and the git revision when the
// game was built from a git checkout.
const char* versionText();

}  // namespace platform
