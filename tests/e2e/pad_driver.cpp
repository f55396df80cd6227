// The game in its window with a virtual gamepad plugged in by a second thread, as a player
// would: plug it in on the title, start a TrialMode game with A, sweep the cursor over the
// targets' field with the stick while the right trigger is held, then pull the pad out with the
// trigger still held. Each step is announced on stdout with the game's frame.

#include "app/main_loop.h"
#include "platform/command_line.h"
#include "platform/host.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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

void drive(double titleSeconds) {
    while (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        if (!pause(0.05)) return;
    if (!pause(titleSeconds)) return;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "torumerika test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* pad = device < 0 ? nullptr : SDL_JoystickOpen(device);
    if (!pad) {
        std::printf("no virtual pad: %s\n", SDL_GetError());
        return;
    }
    say("plugged in");
    pause(1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    pause(0.2);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    say("A pressed");
    pause(2.5);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    say("trigger held");
    // Sweeps left and right over the field, drifting down and back up.
    for (int pass = 0; pass < 8 && !gStop; ++pass) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, pass % 2 ? -17000 : 17000);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, pass < 4 ? 12500 : -12500);
        pause(1.6);
    }
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    pause(0.5);
    say("pulled out");
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);
}

}  // namespace

int main(int argc, char** argv) {
    platform::GameOptions options;
    const int status = platform::parseCommandLine(argc, argv, options);
    if (status >= 0) return status;
    platform::useWindow(options);
    std::thread driver(drive, 9.0);
    const int result = runGame();
    gStop = true;
    driver.join();
    return result;
}
