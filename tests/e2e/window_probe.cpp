// Drives the real window through the platform calls while xdotool acts as the player, and checks
// what the game would see: the mouse mapped exactly through the letterbox in every mode, F11 and
// Alt+Enter switching fullscreen without the game ever seeing those keys, and F12 saving the
// picture of that frame. Run under an X display with a 1920 x 1080 screen (window_modes.sh).

#include "platform/sdl/sdl_backend.h"
#include "platform/platform.h"
#include "platform/render/letterbox.h"
#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace renderer = platform::renderer;

int gFailures = 0;
std::string gWindowId;

void check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "FAIL: %s\n", what.c_str());
        ++gFailures;
    }
}

std::string run(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// A picture with something in every corner, so a saved frame can be told from another.
void drawPattern(int shade) {
    platform::drawBox(0, 0, 320, 240, platform::colour(255, 0, 0), true);
    platform::drawBox(320, 240, 640, 480, platform::colour(0, 0, shade), true);
    platform::drawBox(100, 300, 101, 301, platform::colour(255, 255, 255), true);
}

// One pass of the loop; the keys that were down at any frame are or-ed into `seen`.
void frame(std::uint8_t seen[256], int shade = 200) {
    platform::clearScreen();
    drawPattern(shade);
    platform::present();
    platform::processMessages();
    std::uint8_t keys[256];
    platform::readKeyboard(keys);
    for (int i = 0; i < 256; ++i) seen[i] |= keys[i];
}

void frames(int n) {
    std::uint8_t seen[256] = {};
    for (int i = 0; i < n; ++i) frame(seen);
}

void windowSize(int& w, int& h) { SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h); }

// Waits up to a second for the window to take a size.
bool settlesAt(int w, int h) {
    for (int i = 0; i < 60; ++i) {
        int ww = 0, wh = 0;
        windowSize(ww, wh);
        if (ww == w && wh == h) {
            frames(5);
            return true;
        }
        frames(1);
        SDL_Delay(16);
    }
    return false;
}

void mouseMapsExactly(const std::string& mode) {
    int w = 0, h = 0;
    windowSize(w, h);
    const renderer::Letterbox box = renderer::letterbox(w, h);
    const int probes[][2] = {{0, 0}, {639, 479}, {320, 240}, {17, 401}, {638, 1}};
    for (const auto& p : probes) {
        const int wx = static_cast<int>(std::floor(box.left + (p[0] + 0.5) * box.scale));
        const int wy = static_cast<int>(std::floor(box.top + (p[1] + 0.5) * box.scale));
        run("xdotool mousemove --window " + gWindowId + " " + std::to_string(wx) + " " + std::to_string(wy));
        int gx = -1, gy = -1;
        for (int i = 0; i < 60 && (gx != p[0] || gy != p[1]); ++i) {
            frames(1);
            platform::mousePosition(gx, gy);
        }
        check(gx == p[0] && gy == p[1], mode + ": window pixel " + std::to_string(wx) + "," + std::to_string(wy) +
                                            " should be game pixel " + std::to_string(p[0]) + "," +
                                            std::to_string(p[1]) + ", the game saw " + std::to_string(gx) + "," +
                                            std::to_string(gy));
    }
}

// Presses `keys` (xdotool names) and runs frames until the window has size w x h. None of the
// game keys in `hidden` may reach the game on the way.
void pressAndWait(const std::string& keys, int w, int h, std::initializer_list<int> hidden) {
    run("xdotool key --window " + gWindowId + " " + keys);
    std::uint8_t seen[256] = {};
    bool sized = false;
    for (int i = 0; i < 90 && !sized; ++i) {
        frame(seen);
        int ww = 0, wh = 0;
        windowSize(ww, wh);
        sized = ww == w && wh == h;
        SDL_Delay(10);
    }
    for (int i = 0; i < 20; ++i) frame(seen);
    int ww = 0, wh = 0;
    windowSize(ww, wh);
    check(sized, keys + ": the window is " + std::to_string(ww) + "x" + std::to_string(wh) + ", not " +
                     std::to_string(w) + "x" + std::to_string(h));
    for (int code : hidden) check(seen[code] == 0, keys + ": the game saw key " + std::to_string(code));
}

std::string settingsText(const fs::path& config) {
    std::ifstream in(config / "torumerika" / "settings.ini");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> screenshots(const fs::path& home) {
    std::vector<fs::path> out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(home / "Pictures" / "torumerika", error))
        out.push_back(entry.path());
    return out;
}

// F12 saves the frame shown when it was pressed: its pixels equal the game's picture.
void screenshotEqualsTheFrame(const fs::path& home) {
    std::uint8_t seen[256] = {};
    frame(seen, 123);
    std::vector<std::uint8_t> shown;
    renderer::readPixels(shown);
    run("xdotool key --window " + gWindowId + " F12");
    std::vector<fs::path> files;
    for (int i = 0; i < 60 && files.empty(); ++i) {
        SDL_Delay(10);
        platform::processMessages();  // no new picture drawn meanwhile
        std::uint8_t keys[256];
        platform::readKeyboard(keys);
        for (int k = 0; k < 256; ++k) seen[k] |= keys[k];
        files = screenshots(home);
    }
    for (int i = 0; i < 5; ++i) frame(seen);
    check(seen[0x58] == 0, "F12 reached the game");
    check(files.size() == 1, "F12 saved " + std::to_string(files.size()) + " files, not one");
    if (files.size() != 1) return;
    check(files[0].filename().string().rfind("torumerika-", 0) == 0 && files[0].extension() == ".png",
          "the screenshot is named " + files[0].filename().string());
    SDL_Surface* loaded = IMG_Load(files[0].c_str());
    check(loaded != nullptr, "the screenshot is no PNG");
    if (!loaded) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    bool same = rgba && rgba->w == 640 && rgba->h == 480 && shown.size() == 640u * 480u * 4u;
    for (int y = 0; same && y < 480; ++y)
        same = std::memcmp(static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                           &shown[static_cast<std::size_t>(y) * 640 * 4], 640 * 4) == 0;
    check(same, "the screenshot differs from the frame shown");
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
}

}  // namespace

int main() {
    const fs::path work = fs::temp_directory_path() / ("torumerika-probe-" + std::to_string(getpid()));
    fs::create_directories(work / "config");
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    setenv("HOME", work.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    platform::useWindow({});
    if (platform::init(640, 480, "window_probe") != 0) {
        std::fprintf(stderr, "FAIL: no window\n");
        return 1;
    }
    gWindowId = run("xdotool search --sync --pid " + std::to_string(getpid()) + " | head -n 1");
    SDL_DisplayMode screen{};
    SDL_GetDesktopDisplayMode(0, &screen);
    check(settlesAt(640, 480), "the window did not open at 640x480");

    struct Mode {
        const char* name;
        bool fullscreen;
        int w, h;
        renderer::Scaling scaling;
    } modes[] = {
        {"window 640x480", false, 640, 480, renderer::Scaling::Fit},
        {"window 1000x700 fit", false, 1000, 700, renderer::Scaling::Fit},
        {"window 1000x700 integer", false, 1000, 700, renderer::Scaling::Integer},
        {"fullscreen fit", true, screen.w, screen.h, renderer::Scaling::Fit},
        {"fullscreen integer", true, screen.w, screen.h, renderer::Scaling::Integer},
    };
    for (const Mode& m : modes) {
        renderer::setScaling(m.scaling);
        if (m.fullscreen) platform::setFullscreen(true);
        else platform::setWindowSize(m.w, m.h);
        check(settlesAt(m.w, m.h), std::string(m.name) + ": the window took another size");
        mouseMapsExactly(m.name);
    }
    renderer::setScaling(renderer::Scaling::Fit);

    platform::setWindowSize(640, 480);
    check(settlesAt(640, 480), "back to 640x480");
    const int F11 = 0x57, Return = 0x1C, NumpadEnter = 0x9C;
    pressAndWait("F11", screen.w, screen.h, {F11});
    check(settingsText(work / "config").find("fullscreen = true") != std::string::npos,
          "fullscreen was not remembered:\n" + settingsText(work / "config"));
    pressAndWait("alt+Return", 640, 480, {Return});
    pressAndWait("alt+KP_Enter", screen.w, screen.h, {Return, NumpadEnter});
    pressAndWait("F11", 640, 480, {F11});
    check(settingsText(work / "config").find("fullscreen = false") != std::string::npos, "windowed was not remembered");

    screenshotEqualsTheFrame(work);
    // A pictures folder that cannot be made: a log line, and the game goes on.
    fs::remove_all(work / "Pictures");
    std::ofstream(work / "Pictures") << "not a folder";
    run("xdotool key --window " + gWindowId + " F12");
    frames(30);

    platform::shutdown();
    fs::remove_all(work);
    if (gFailures == 0) std::printf("PASS: window modes\n");
    return gFailures == 0 ? 0 : 1;
}
