// The game in its window with a virtual gamepad plugged in by a second thread, as a player
// would. When the file $PAD_GO appears (the test saw the title): plug a pad in, start a
// TrialMode game with A, steer the cursor with the stick to each target the game's trace
// ($PAD_TRACE) tells of while the right trigger is held, until it tells of a hit, then pull the
// pad out with the trigger still held. When $PAD_GO.2 appears (the result screen): plug a pad in
// again and press both shoulder buttons. Each step is announced on stdout with the game's frame.
// Steps are timed in the game's frames, not in seconds: a busy machine shows fewer frames a second.

#include "app/main_loop.h"
#include "launcher/command_line.h"
#include "platform/input/pad_mapping.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "virtual_pad.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::atomic<bool> gStop{false};

// Waits while the game shows `frames` frames; false when the game ended meanwhile.
bool pause(long long frames) {
    const long long until = platform::currentFrame() + frames;
    while (platform::currentFrame() < until) {
        if (gStop) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Files appear on the test's time, not the game's.
bool waitAWhile() {
    if (gStop) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
}

std::string readTrace(const std::string& path) {
    std::ifstream trace(path);
    std::stringstream text;
    text << trace.rdbuf();
    return text.str();
}

int field(const std::string& line, const char* name) {
    const std::string key = std::string("\"") + name + "\":";
    const std::size_t at = line.find(key);
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + key.size());
}

// Where the cursor must stand to aim at the last target the trace tells of: the marker's goal
// is (cursor x + 200, 300 - cursor y) in the world.
bool lastTarget(const std::string& trace, int& x, int& y) {
    const std::size_t at = trace.rfind("\"event\":\"spawn\"");
    if (at == std::string::npos) return false;
    const std::size_t newline = trace.rfind('\n', at);
    const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
    const std::string line = trace.substr(start, trace.find('\n', at) - start);
    x = field(line, "x") - 200;
    y = 300 - field(line, "y");
    return true;
}

// The tilt that moves the cursor about a quarter of `distance` in a frame.
int tiltFor(int distance) {
    if (std::abs(distance) < 2) return 0;
    const double full = platform::kFullTiltSubpixels;
    const double step = std::min(std::abs(distance) * 256.0 / 4, full);
    const double tilt = platform::kStickDeadZone + (32767 - platform::kStickDeadZone) * std::sqrt(step / full);
    return distance < 0 ? -static_cast<int>(tilt) : static_cast<int>(tilt);
}

void say(const char* what) {
    std::printf("%s in frame %lld\n", what, platform::currentFrame());
    std::fflush(stdout);
}

bool waitForFile(const std::string& path) {
    while (!std::filesystem::exists(path))
        if (!waitAWhile()) return false;
    return true;
}

SDL_Joystick* plugIn(int& device) {
    SDL_Joystick* pad = plugInVirtualPad(device);
    if (pad) say("plugged in");
    return pad;
}

void drive(std::string go, std::string trace) {
    if (!waitForFile(go)) return;
    int device = -1;
    SDL_Joystick* pad = plugIn(device);
    if (!pad) return;
    pause(60);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    pause(12);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    say("A pressed");
    pause(150);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    say("trigger held");
    // The stick steers the cursor to each target as it appears, until a shot has hit (or for
    // 3000 frames, some fifteen targets).
    const long long until = platform::currentFrame() + 3000;
    while (!gStop && platform::currentFrame() < until) {
        const std::string text = readTrace(trace);
        if (text.find("\"event\":\"hit\"") != std::string::npos) break;
        int goalX = 0, goalY = 0, cursorX = 0, cursorY = 0;
        if (lastTarget(text, goalX, goalY)) {
            platform::mousePosition(cursorX, cursorY);
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, tiltFor(goalX - cursorX));
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, tiltFor(goalY - cursorY));
        }
        pause(1);
    }
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    pause(30);
    say("pulled out");
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);

    if (!waitForFile(go + ".2")) return;
    pad = plugIn(device);
    if (!pad) return;
    pause(60);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    pause(18);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0);
    say("shoulders pressed");
}

}  // namespace

int main(int argc, char** argv) {
    launcher::GameOptions options;
    const int status = launcher::parseCommandLine(argc, argv, options);
    if (status >= 0) return status;
    platform::useWindow(options);
    const char* go = std::getenv("PAD_GO");
    const char* trace = std::getenv("PAD_TRACE");
    std::thread driver(drive, std::string(go ? go : "/nonexistent"), std::string(trace ? trace : ""));
    const int result = runGame();
    gStop = true;
    driver.join();
    return result;
}
