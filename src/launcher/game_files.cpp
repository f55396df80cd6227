// Where the window game finds its data and keeps its ranking, from its command line, its working
// folder and where its executable lies.

#include "launcher/game_files.h"

#include "launcher/data_folder.h"
#include "platform/desktop/program_folders.h"
#include "platform/desktop/xdg_folders.h"
#include "platform/files/game_paths.h"
#include "platform/platform.h"

#include <string>

namespace launcher {

int locateGameFiles(const GameOptions& options) {
    const DataChoice data = findDataFolder(options.dataFolder, platform::workingFolder(), platform::executableFolder());
    if (data.folder.empty()) {
        std::string tried;
        for (const std::string& folder : data.tried) tried += (tried.empty() ? "" : ", ") + folder;
        platform::errorLine(
            "the game's pictures are in none of these folders: %s "
            "(name the data folder with --data DIR)",
            tried.c_str());
        return 1;
    }
    const std::string playerFolder = platform::xdgGameFolder(platform::XdgFolder::Data);
    std::string ranking = chooseRankingFile(data, options.rankingFile, playerFolder);
    // No home to keep it in (said where the home was looked for): this run's results live in a
    // folder of their own that the system clears, never in the install.
    if (ranking.empty()) {
        const std::string folder = platform::temporaryGameFolder();
        ranking = (folder.empty() ? std::string("/nonexistent") : folder) + "/RankData.csv";
    }
    if (options.rankingFile.empty()) {
        // A fresh player starts with the shipped ranking, or an empty one, never "read error":
        // installed, or played from the build folder that has no ranking yet.
        std::string reason;
        if (!preparePlayerRanking(ranking, data.folder + "/RankData.csv", reason))
            platform::errorLine("%s; results cannot be saved", reason.c_str());
    }
    platform::mapGamePaths(data.folder, ranking);
    return -1;
}

}  // namespace launcher
