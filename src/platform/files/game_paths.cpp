/*
 * Translates the game's paths by their prefix: mapGamePaths stores two strings that hostPath
 * consults on each call, and while no data folder is set, paths come back unchanged.
 */
#include "platform/files/game_paths.h"

namespace platform {
namespace {

constexpr char kGameFolder[] = "../Item/";
constexpr char kRankingName[] = "RankData.csv";

std::string gDataFolder;
std::string gRankingFile;

}  // namespace

void mapGamePaths(const std::string& dataFolder, const std::string& rankingFile) {
    gDataFolder = dataFolder;
    gRankingFile = rankingFile;
}

std::string hostPath(const char* gamePath) {
    if (!gamePath) return "";
    const std::string path = gamePath;
    if (gDataFolder.empty() || path.rfind(kGameFolder, 0) != 0) return path;
    // sizeof counts the terminating zero, hence the minus 1: "../Item/a.csv" leaves "a.csv".
    const std::string name = path.substr(sizeof kGameFolder - 1);
    if (name == kRankingName && !gRankingFile.empty()) return gRankingFile;
    return gDataFolder + "/" + name;
}

}  // namespace platform
