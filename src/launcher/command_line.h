#pragma once
// The game's command line. One table of options serves every flag the game takes; the window,
// the data search and the journal read what they need from GameOptions.

#include "platform/sdl/sdl_backend.h"

#include <string>

namespace launcher {

// What the window is asked (platform::WindowOptions), and where the game's files are.
struct GameOptions : platform::WindowOptions {
    std::string dataFolder;   // --data DIR: the folder that holds the pictures, music, effects
    std::string rankingFile;  // --ranking FILE: overrides where the ranking is kept
    // --player-key[=KEY]: show the shared ranking's player key, or take KEY in its place.
    bool playerKey = false;
    std::string playerKeyTyped;
};

// Reads argv. Returns -1 when the game should start with `options`, otherwise the exit status
// the program ends with: 0 after --help or --version, 2 after a usage error (the usage is then
// printed on stderr).
int parseCommandLine(int argc, char** argv, GameOptions& options);

// The version line printed by --version: the project's version, and the git revision when the
// game was built from a git checkout.
const char* versionText();

}  // namespace launcher
