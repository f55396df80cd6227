#pragma once
#include "launcher/command_line.h"

namespace launcher {

// Finds the data folder and the ranking file for the window game and leads the game's file
// names to them. Returns -1 when the game can start; otherwise prints every folder it tried
// and returns the exit status 1.
int locateGameFiles(const GameOptions& options);

}  // namespace launcher
