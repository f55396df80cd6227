#pragma once
// Where the game's data and ranking are. The game opens its files as "../Item/NAME", the layout
// it has always had; once a data folder is chosen those paths lead into it, and
// "../Item/RankData.csv" leads to the ranking file, wherever that is kept.

#include <string>
#include <vector>

namespace platform {

struct DataChoice {
    std::string folder;              // the first folder that holds the pictures; empty if none
    bool installed = false;          // found as share/torumerika/Item beside the executable
    std::vector<std::string> tried;  // every folder looked at, in order
};

// Looks, in this order, in `option` (--data; when given, nowhere else), in ../Item from the
// working folder, in Item beside the executable's folder, and in ../share/torumerika/Item from
// it. Folders are named absolute.
DataChoice findDataFolder(const std::string& option, const std::string& workingFolder,
                          const std::string& executableFolder);

// The ranking file: --ranking when given; the player's own under `playerFolder` when the data is
// installed (read-only for the player); beside the data otherwise, where earlier versions kept it.
std::string chooseRankingFile(const DataChoice& data, const std::string& option,
                              const std::string& playerFolder);

// Makes sure the player's ranking exists: a copy of `seed` when that file is there, else empty.
// Its folders are created. An existing file is left as it is. False (with `reason`) on failure.
bool preparePlayerRanking(const std::string& path, const std::string& seed, std::string& reason);

// From now on the game's "../Item/" paths lead into `dataFolder`, and its ranking to
// `rankingFile`. Without a call they stay relative to the working folder.
void mapGamePaths(const std::string& dataFolder, const std::string& rankingFile);

// The path the machine is asked for when the game names `gamePath`.
std::string hostPath(const char* gamePath);

}  // namespace platform
