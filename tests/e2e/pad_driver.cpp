// The game in its window with a virtual gamepad plugged in by a second thread, as a player
// would. When the file $PAD_GO appears (the test saw the title): plug a pad in, start a
// TrialMode game with A, sweep the cursor over the targets' field with the stick while the right
// trigger is held, then pull the pad out with the trigger still held. When $PAD_GO.2 appears
// (the result screen): plug a pad in again and press both shoulder buttons. Each step is
// announced on stdout with the game's frame.

#include "app/main_loop.h"
#include "launcher/command_line.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

std::atomic<bool> gStop{false};

// Sleeps `seconds`; false when the game ended meanwhile.
bool pause(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (gStop) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void say(const char* what) {
    std::printf("%s in frame %lld\n", what, platform::currentFrame());
    std::fflush(stdout);
}

bool waitForFile(const std::string& path) {
    while (!std::filesystem::exists(path))
        if (!pause(0.05)) return false;
    return true;
}

SDL_Joystick* plugIn(int& device) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "torumerika test pad";
    device = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* pad = device < 0 ? nullptr : SDL_JoystickOpen(device);
    if (!pad) {
        std::printf("no virtual pad: %s\n", SDL_GetError());
        return nullptr;
    }
    // Triggers at rest read their lowest value.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    say("plugged in");
    return pad;
}

void drive(std::string go) {
    if (!waitForFile(go)) return;
    int device = -1;
    SDL_Joystick* pad = plugIn(device);
    if (!pad) return;
    pause(1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    pause(0.2);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    say("A pressed");
    pause(2.5);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    say("trigger held");
    // Sweeps left and right over the field, drifting down and back up.
    for (int pass = 0; pass < 12 && !gStop; ++pass) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, pass % 2 ? -20000 : 20000);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, pass < 6 ? 11000 : -11000);
        pause(1.3);
    }
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    pause(0.5);
    say("pulled out");
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);

    if (!waitForFile(go + ".2")) return;
    pad = plugIn(device);
    if (!pad) return;
    pause(1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    pause(0.3);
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
    std::thread driver(drive, std::string(go ? go : "/nonexistent"));
    const int result = runGame();
    gStop = true;
    driver.join();
    return result;
}
