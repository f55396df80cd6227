// F12: the picture shown last, 640 x 480 as the game drew it, saved as a PNG under the player's
// pictures folder in torumerika/, named by the date and time.

#include "platform/platform.h"
#include "platform/desktop/png_file.h"
#include "platform/render/renderer.h"
#include "platform/sdl/window_parts.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::sdl {
namespace {

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : ".";
}

// xdg-user-dir knows where the desktop keeps pictures; it answers the home folder itself when
// the desktop names no pictures folder.
std::string picturesFolder() {
    std::string answer;
    if (std::FILE* pipe = ::popen("xdg-user-dir PICTURES 2>/dev/null", "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) answer += buffer;
        ::pclose(pipe);
    }
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '/')) answer.pop_back();
    if (answer.empty() || answer == homeFolder()) return homeFolder() + "/Pictures";
    return answer;
}

std::string freeName(const std::string& folder) {
    char stamp[64];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "torumerika-%Y-%m-%d_%H-%M-%S", &local);
    std::string path = folder + "/" + stamp + ".png";
    // Two shots within one second keep both.
    for (int n = 2; std::filesystem::exists(path); ++n) path = folder + "/" + stamp + "-" + std::to_string(n) + ".png";
    return path;
}

}  // namespace

void saveScreenshot() {
    std::vector<std::uint8_t> rgba;
    if (!renderer::readPixels(rgba)) {
        logf("no picture to save yet");
        return;
    }
    const std::string folder = picturesFolder() + "/torumerika";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = freeName(folder);
    if (error || !writePng(path, kScreenWidth, kScreenHeight, rgba)) {
        logf("screenshot not saved: cannot write in %s", folder.c_str());
        return;
    }
    // The home folder as ~, so the line fits on the game's 640 pixels.
    const std::string home = homeFolder() + "/";
    const bool inHome = path.rfind(home, 0) == 0;
    logf("screenshot saved: %s%s", inHome ? "~/" : "", path.c_str() + (inHome ? home.size() : 0));
}

}  // namespace platform::sdl
