#pragma once
// Chooses the back end before platform::init(). Only the program entry points include this:
// the game itself never knows whether a window or the headless runner answers.

#include "platform/command_line.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

// One line of a headless input script, already parsed.
struct ScriptEvent {
    enum Kind { Key, Mouse, Button, Text, Close, Writes };
    long long frame = 0;
    Kind kind = Key;
    int code = 0;       // Key: scan code; Button: bit index
    bool down = false;  // Key, Button; Writes: true = refuse file writes from here on
    int x = 0, y = 0;   // Mouse
    std::string text;   // Text (UTF-8)
};

struct HeadlessOptions {
    long long frames = -1;  // stop after this many frames; -1 = until the game ends
    std::uint32_t seed = 20061;
    std::vector<ScriptEvent> script;  // sorted by frame
    std::map<long long, std::string> screenshots;  // frame -> PNG path
    bool realtime = false;  // real clock and real sleeps instead of the virtual clock
    bool render = false;    // draw every frame offscreen even when no screenshot is due
    bool audio = false;     // open the sound device; headless there is nothing to hear
    bool refuseWrites = false;  // file writes fail from the start (a script can change it)
    std::function<void(const std::string& jsonLine)> traceSink;  // empty = no trace
};

// The real game: SDL2 window, real clock, real input, seeded from the clock.
void useWindow(const GameOptions& options = {});
// Finds the data folder and the ranking file for the window game and leads the game's file
// names to them. Returns -1 when the game can start; otherwise prints every folder it tried
// and returns the exit status 1.
int locateGameFiles(const GameOptions& options);
// What the command line asked of the window game.
const GameOptions& windowOptions();
// The runner: offscreen (or no) drawing, virtual clock, scripted input, trace.
void useHeadless(const HeadlessOptions& options);

// Screenshots of the last headless run that could not be written.
int headlessWriteErrors();

// Seeds the random source directly (tests of pure rules that draw random numbers without a run).
void seedRandom(std::uint32_t seed);

// 0-based number of the main loop's current frame (counted by processMessages).
long long currentFrame();

// The pixels presented last (640 x 480 RGBA, top row first); empty when nothing was rendered.
const std::vector<std::uint8_t>& lastPresentedPixels();

}  // namespace platform
