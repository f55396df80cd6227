// assetgen: writes every picture, music track and sound effect of the game into an Item folder.
// Usage: assetgen ITEM_DIR [ICON_DIR]. Output is the same, byte for byte, on every run.
// ICON_DIR receives the desktop icons, torumerika-SIZE.png, apart from the game's data.
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "assetgen/asset_list.h"
#include "assetgen/audio_assets.h"
#include "assetgen/pictures.h"

namespace {

// An existing path counts as success only if it is a directory. mkdir creates a single level, so
// the parent must already be there.
bool makeFolder(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    return mkdir(path.c_str(), 0755) == 0;
}

// Draws and saves the pictures one after another. A failed save is reported and remembered, but
// the remaining pictures are still attempted, so one run names every file that could not be
// written.
bool writePictures(const std::string& folder, const assetgen::Faces& faces) {
    using namespace assetgen;
    // Each entry pairs a file name with a deferred call, so a picture is drawn only when its turn
    // comes. The lambdas hold faces by reference and must not outlive this function.
    const std::vector<std::pair<const char*, std::function<Canvas()>>> pictures{
        {"SceneChange.png", [&] { return drawSceneChange(faces); }},
        {"Sf_title.png", [&] { return drawSplash(faces); }},
        {"title.png", [&] { return drawTitle(faces); }},
        {"Line.png", [&] { return drawLine(faces); }},
        {"Target1.png", [&] { return drawTarget(faces, 1); }},
        {"Target2.png", [&] { return drawTarget(faces, 2); }},
        {"Target3.png", [&] { return drawTarget(faces, 3); }},
        {"Target4.png", [&] { return drawTarget(faces, 4); }},
        {"LevelUp.png", [&] { return drawLevelUp(faces); }},
        {"StateBar.png", [&] { return drawStateBar(faces); }},
        {"GameOver.png", [&] { return drawGameOver(faces); }},
        {"Porse.png", [&] { return drawPause(faces); }},
        {"Ranking.png", [&] { return drawRanking(faces); }},
    };
    bool ok = true;
    for (const auto& [name, draw] : pictures) {
        const std::string path = folder + "/" + name;
        if (!draw().save(path)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}

// Calls drawIcon anew for each size, and like writePictures carries on after a failed save.
bool writeIcons(const std::string& folder) {
    bool ok = true;
    for (int size : {48, 64, 128, 256}) {
        const std::string path = folder + "/torumerika-" + std::to_string(size) + ".png";
        if (!assetgen::drawIcon(size).save(path)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

// Checks the arguments, makes the folders and opens both fonts before any asset is written, so
// those failures end the run early. Exit status is 2 for wrong usage, 1 for a failure and 0 when
// everything was written.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: assetgen ITEM_DIR [ICON_DIR]\n");
        return 2;
    }
    // An empty string means no icons are wanted; an empty second argument has the same effect.
    const std::string icons = argc == 3 ? argv[2] : "";
    if (!icons.empty() && !makeFolder(icons)) {
        std::fprintf(stderr, "assetgen: cannot create %s\n", icons.c_str());
        return 1;
    }
    const std::string item = argv[1];
    const std::string music = item + "/MORVELTIN";
    // The order matters: the music folder lies inside the item folder, which has to exist first.
    if (!makeFolder(item) || !makeFolder(music)) {
        std::fprintf(stderr, "assetgen: cannot create %s\n", music.c_str());
        return 1;
    }
    assetgen::Faces faces;
    std::string error;
    // The || stops at the first font that fails, so error still holds that font's message.
    if (!faces.latin.open("DejaVu Sans:style=Bold", "DejaVu Sans", "fonts-dejavu-core", error) ||
        !faces.japanese.open("VL Gothic", "VL Gothic", "fonts-vlgothic", error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    // Sound takes longest; it runs beside the pictures.
    bool soundsOk = true;
    // Started after the last early return, since destroying a std::thread that was not joined ends
    // the program. The thread writes soundsOk, so it may be read only after the join.
    std::thread sounds([&] { soundsOk = assetgen::writeAudio(music); });
    // Icons are attempted only once all the pictures have been saved.
    const bool picturesOk = writePictures(item, faces) && (icons.empty() || writeIcons(icons));
    sounds.join();
    return picturesOk && soundsOk ? 0 : 1;
}
