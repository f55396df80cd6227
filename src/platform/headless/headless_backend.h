#pragma once
// The runner's back end (headless_backend.cpp): offscreen (or no) drawing, a virtual clock,
// scripted input and a trace. The runner, the tests and the benchmarks choose it.

#include "platform/host/host.h"
#include "platform/session/input_script.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

struct HeadlessOptions {
    long long frames = -1;  // stop after this many frames; -1 = until the game ends
    std::uint32_t seed = 20061;
    std::vector<ScriptEvent> script;               // sorted by frame
    std::map<long long, std::string> screenshots;  // frame -> PNG path
    bool realtime = false;                         // real clock and real sleeps instead of the virtual clock
    bool render = false;                           // draw every frame offscreen even when no screenshot is due
    bool audio = false;                            // open the sound device; headless there is nothing to hear
    bool refuseWrites = false;                     // file writes fail from the start (a script can change it)
    std::function<void(const std::string& jsonLine)> traceSink;  // empty = no trace
    // --lang: the runner never reads the locale, so that a run repeats on every machine: auto
    // (the default, and the settings' auto) is Japanese.
    std::string language;
    std::string settingsFile;  // empty = the default settings, and no file is read or written
    // A seed as the ranking server issues one, for the first game built; a script's own reseeds
    // (`F seed S` of a format-2 journal) come before it.
    bool hasIssuedSeed = false;
    std::uint32_t issuedSeed = 0;
    std::string recordFile;     // the run's journal goes here; empty = none
    std::string playerKeyFile;  // the player's key the options show and take; empty = none
};

// From the next platform::init() on, the game runs headless with `options` (pass them moved
// when the script is long: it is then held once, by every run this call starts).
void useHeadless(HeadlessOptions options);

// Screenshots of the last headless run that could not be written.
int headlessWriteErrors();

// The pixels presented last (640 x 480 RGBA, top row first); empty when nothing was rendered.
const std::vector<std::uint8_t>& lastPresentedPixels();

}  // namespace platform
