// The game replaying a journal in its window (--replay FILE) with a virtual gamepad plugged in
// by a second thread. $PAD_BUTTONS names the buttons to press, one after another ("start
// rightshoulder"); the Nth is pressed once the file $PAD_GO.N appears, and each press is
// announced on stdout with the game's frame.

#include "app/main_loop.h"
#include "launcher/command_line.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "virtual_pad.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> gStop{false};

bool rest(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (gStop) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void drive(std::string go, std::string buttons) {
    std::istringstream names(buttons);
    std::vector<std::string> presses;
    for (std::string name; names >> name;) presses.push_back(name);
    SDL_Joystick* pad = nullptr;
    int device = -1;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const std::string step = go + "." + std::to_string(i + 1);
        while (!std::filesystem::exists(step))
            if (!rest(0.05)) return;
        if (!pad) {
            pad = plugInVirtualPad(device);
            if (!pad) return;
            rest(1);  // the window takes the controller in its next events
        }
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(presses[i].c_str());
        SDL_JoystickSetVirtualButton(pad, button, 1);
        rest(0.2);
        SDL_JoystickSetVirtualButton(pad, button, 0);
        std::printf("%s pressed in frame %lld\n", presses[i].c_str(), platform::currentFrame());
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    launcher::GameOptions options;
    const int status = launcher::parseCommandLine(argc, argv, options);
    if (status >= 0) return status;
    std::vector<platform::ScriptEvent> replay;
    std::string error;
    if (!platform::loadJournal(options.replayFile, replay, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    platform::useWindow(options, std::move(replay));
    const char* go = std::getenv("PAD_GO");
    const char* buttons = std::getenv("PAD_BUTTONS");
    std::thread driver(drive, std::string(go ? go : "/nonexistent"), std::string(buttons ? buttons : ""));
    const int result = runGame();
    gStop = true;
    driver.join();
    return result;
}
