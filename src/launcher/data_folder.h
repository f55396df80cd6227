#pragma once
// Where the game's data and ranking are: the folders looked at, in order, and the ranking file
// that goes with the folder found. The game's own paths are then led there (files/game_paths.h).

#include <string>
#include <vector>

namespace launcher {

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
// Empty for an installed game with no player folder: the install is never written.
std::string chooseRankingFile(const DataChoice& data, const std::string& option, const std::string& playerFolder);

// Makes sure the player's ranking exists: a copy of `seed` when that file is there, else empty.
// Its folders are created. An existing file is left as it is. False (with `reason`) on failure.
bool preparePlayerRanking(const std::string& path, const std::string& seed, std::string& reason);

}  // namespace launcher
