#pragma once
// The window's back end (sdl_backend.cpp), which the game's entry point chooses, and the calls
// only a window has.

#include "platform/host/host.h"
#include "platform/session/input_script.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

// What the command line asks of the window.
struct WindowOptions {
    enum class Display { Remembered, Fullscreen, Window };
    Display display = Display::Remembered;         // --fullscreen / --window, else the settings' choice
    std::string scale;                             // --scale fit|integer; empty = the settings' choice
    std::string recordFile;                        // --record FILE: journal of this session
    std::string replayFile;                        // --replay FILE: plays a journal instead of the player's input
    std::string traceFile;                         // --trace FILE: the game's events as the runner writes them
    std::string language;                          // --lang auto|ja|en; empty = the settings' choice
    std::map<long long, std::string> screenshots;  // --screenshot F=FILE.png: frame -> PNG of what the window shows
};

// From the next platform::init() on: an SDL2 window, real clock, real input, seeded from the
// clock. With a replay file named, the window plays `replay` (that journal, already read) in
// place of the player's input.
void useWindow(const WindowOptions& options = {}, std::vector<ScriptEvent> replay = {});
// What the entry point asked of the window.
const WindowOptions& windowOptions();

// From now on SIGTERM and SIGINT end the game at the next frame, cleanly (end_signal.cpp).
void catchEndSignals();
// The signal that asked the game to end; 0 when none did.
int endSignal();
// The program's exit status once the game has ended with `status`: a caught signal ends the
// program by that signal (this call then does not return), and a trace that could not be
// written whole turns success into 1.
int windowExitStatus(int status);
// Whether the --trace file lost lines (it could not be opened or written).
bool traceLost();
// Whether a --screenshot was not saved (its frame never came, or the file could not be written).
bool screenshotsLost();

// The window's mode, as F11 and the settings change it.
void setFullscreen(bool on);
void setWindowSize(int width, int height);

}  // namespace platform
