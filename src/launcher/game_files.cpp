// Where the window game finds its data and keeps its ranking, from its command line, its working
// folder and where its executable lies.

#include "platform/data_folder.h"
#include "platform/host.h"
#include "platform/xdg_folders.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace platform {

int locateGameFiles(const GameOptions& options) {
    char working[4096];
    const std::string workingFolder = getcwd(working, sizeof working) ? working : ".";
    std::string executableFolder;
    if (char* base = SDL_GetBasePath()) {
        executableFolder = base;
        SDL_free(base);
    }
    const DataChoice data = findDataFolder(options.dataFolder, workingFolder, executableFolder);
    if (data.folder.empty()) {
        std::string tried;
        for (const std::string& folder : data.tried) tried += (tried.empty() ? "" : ", ") + folder;
        std::fprintf(stderr,
                     "torumerika: the game's pictures are in none of these folders: %s "
                     "(name the data folder with --data DIR)\n",
                     tried.c_str());
        return 1;
    }
    const std::string playerFolder = xdgGameFolder(XdgFolder::Data);
    const std::string ranking = chooseRankingFile(data, options.rankingFile, playerFolder);
    if (data.installed && options.rankingFile.empty()) {
        // A fresh player starts with the shipped ranking, or an empty one, never "read error".
        std::string reason;
        if (!preparePlayerRanking(ranking, data.folder + "/RankData.csv", reason))
            std::fprintf(stderr, "torumerika: %s; results cannot be saved\n", reason.c_str());
    }
    mapGamePaths(data.folder, ranking);
    return -1;
}

}  // namespace platform
