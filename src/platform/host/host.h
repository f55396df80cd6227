#pragma once
// Chooses the back end before platform::init(). Only the program entry points include this:
// the game itself never knows whether a window or the headless runner answers.

#include "platform/command_line.h"
#include "platform/input_script.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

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
    std::string settingsFile;  // empty = the default settings, and no file is read or written
};

// The real game: SDL2 window, real clock, real input, seeded from the clock. With `replay`, the
// window plays that journal (read from options.replayFile) in place of the player's input.
void useWindow(const GameOptions& options = {}, std::vector<ScriptEvent> replay = {});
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
// The window's mode as F11 and the settings change it; nothing happens in the runner.
void setFullscreen(bool on);
void setWindowSize(int width, int height);

// Seeds the random source directly (tests of pure rules that draw random numbers without a run).
void seedRandom(std::uint32_t seed);

// 0-based number of the main loop's current frame (counted by processMessages).
long long currentFrame();

// The pixels presented last (640 x 480 RGBA, top row first); empty when nothing was rendered.
const std::vector<std::uint8_t>& lastPresentedPixels();

}  // namespace platform
