/*
 * Settles which folder the game's data comes from and which ranking file goes with it.
 * findDataFolder() takes the first candidate that holds the title pictures, and its installed flag
 * then steers chooseRankingFile() to the player's folder or to the data's own.
 * preparePlayerRanking() comes last and creates the chosen file if it is not there.
 */
#include "launcher/data_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace launcher {
namespace {

namespace fs = std::filesystem;

constexpr char kRankingName[] = "RankData.csv";

// The pictures the game shows first: a folder without them would open a blank window.
bool holdsPictures(const fs::path& folder) {
    // With an error code the check does not throw for a folder that cannot be read; it simply
    // counts as one without pictures.
    std::error_code error;
    for (const char* name : {"Sf_title.png", "title.png"})
        if (!fs::is_regular_file(folder / name, error)) return false;
    return true;
}

std::string absoluteName(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) absolute = path;
    // Worked out on the text alone, so folders that do not exist can be named in messages too:
    // "/home/p/build/../Item" becomes "/home/p/Item".
    std::string name = absolute.lexically_normal().string();
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return name;
}

}  // namespace

DataChoice findDataFolder(const std::string& option, const std::string& workingFolder,
                          const std::string& executableFolder) {
    DataChoice choice;
    std::vector<std::pair<fs::path, bool>> candidates;  // folder, installed
    if (!option.empty()) {
        // Joining with an absolute path yields that path alone, so --data works with relative and
        // absolute folders alike.
        candidates.push_back({fs::path(workingFolder) / option, false});
    } else {
        candidates.push_back({fs::path(workingFolder) / ".." / "Item", false});
        // An empty executable folder would turn these candidates into paths relative to the
        // current folder.
        if (!executableFolder.empty()) {
            candidates.push_back({fs::path(executableFolder) / "Item", false});
            candidates.push_back({fs::path(executableFolder) / ".." / "share" / "torumerika" / "Item", true});
        }
    }
    for (const auto& [folder, installed] : candidates) {
        choice.tried.push_back(absoluteName(folder));
        if (holdsPictures(folder)) {
            choice.folder = choice.tried.back();
            choice.installed = installed;
            break;
        }
    }
    return choice;
}

std::string chooseRankingFile(const DataChoice& data, const std::string& option, const std::string& playerFolder) {
    if (!option.empty()) return option;
    if (data.installed) return playerFolder.empty() ? "" : playerFolder + "/" + kRankingName;
    // Needs a folder that was found: with an empty one the name would point at the root.
    return data.folder + "/" + kRankingName;
}

bool preparePlayerRanking(const std::string& path, const std::string& seed, std::string& reason) {
    std::error_code error;
    if (fs::exists(path, error)) return true;
    const fs::path folder = fs::path(path).parent_path();
    // create_directories also returns false when the folders are already there, so only a set
    // error code means failure.
    if (!folder.empty() && !fs::create_directories(folder, error) && error) {
        reason = "cannot create " + folder.string() + " (" + error.message() + ")";
        return false;
    }
    if (fs::is_regular_file(seed, error)) {
        if (!fs::copy_file(seed, path, error)) {
            reason = "cannot copy " + seed + " to " + path + " (" + error.message() + ")";
            return false;
        }
        // The shipped file may be read-only; the player's copy is theirs to write.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
        return true;
    }
    // Append mode creates the file but would not empty one that has appeared since the check
    // above.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        reason = "cannot create " + path;
        return false;
    }
    std::fclose(file);
    return true;
}

}  // namespace launcher
