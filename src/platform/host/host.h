#pragma once
// The host answers platform.h with the back end the program's entry point chose before
// platform::init(): the window (sdl/sdl_backend.h), the runner (headless/headless_backend.h) or
// the page (web/web_backend.h) each hand it theirs. The game itself never knows which answers.

#include "platform/host/backend.h"
#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Makes the back end at each init(); the one chosen last serves until another is chosen.
using BackendMaker = std::function<std::unique_ptr<Backend>()>;
void useBackend(BackendMaker make);

// Seeds the random source directly (tests of pure rules that draw random numbers without a run).
void seedRandom(std::uint32_t seed);

// 0-based number of the main loop's current frame (counted by processMessages).
long long currentFrame();

// A line of the platform's own on the on-screen log (the shared ranking's verdicts): shown as
// the game's lines are, but not traced, since a replay of the session would not see it.
void showOnLog(const std::string& line);

// The back end or the pad says which device gave this frame's input (lastInputDevice()): the
// pad when a button went down or the stick tilted, the page's touch layer for a finger. Input
// that none of them claims comes from the keyboard and mouse.
void noteInputDevice(InputDevice device);

}  // namespace platform
