#pragma once
// The game opens its files as "../Item/NAME", the layout it has always had. Once the program's
// entry point has chosen a data folder those paths lead into it, and "../Item/RankData.csv"
// leads to the ranking file, wherever that is kept.

#include <string>

namespace platform {

// From now on the game's "../Item/" paths lead into `dataFolder`, and its ranking to
// `rankingFile`. Without a call they stay relative to the working folder.
void mapGamePaths(const std::string& dataFolder, const std::string& rankingFile);

// The path the machine is asked for when the game names `gamePath`.
std::string hostPath(const char* gamePath);

}  // namespace platform
