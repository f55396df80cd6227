#pragma once
// What the window feeds the game besides its own events: the gamepad, and the journal of the
// session, written while the player plays or played back in place of the player's input (the
// window's own keys and its close button keep working during a replay); and the game's trace.

#include "platform/host/backend.h"
#include "platform/session/journal_writer.h"
#include "platform/input/pad_mapping.h"
#include "platform/session/script_player.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

namespace platform {

class SessionInput {
public:
    // Opens the pads, and the journals (--record, the last session's) unless a journal is
    // played back (`replay` not null, taken over by the player).
    void start(const WindowOptions& options, std::vector<ScriptEvent>* replay);

    // A controller event, or the player's typing during a replay: taken here (true).
    bool event(const SDL_Event& event);
    // The player's typing and key presses, on their way to the text-entry field.
    void typed(const std::string& utf8);
    void composing(const std::string& utf8);
    void editKey(int scanCode);
    void closeButton() { journal_.closeButton(); }

    // The frame's keyboard and mouse are in `in` (`mouseX/Y` where the mouse stands): adds the
    // pad, or puts the replayed input in their place, and writes the journal. False when a
    // replayed journal has ended.
    bool finishFrame(long long frame, InputSnapshot& in);

    // One event of the game, written to --trace FILE as the runner writes its trace.
    void trace(long long frame, const std::string& fields);

    std::uint32_t seed(std::uint32_t real);
    int millis(long long frame, int real);
    // Ends the journal and the trace; false when the trace lost lines (said on stderr).
    bool stop(long long frame);

private:
    Gamepads pads_;
    PadState pad_;
    JournalWriter journal_;
    std::unique_ptr<ScriptPlayer> replay_;
    std::FILE* trace_ = nullptr;
    std::string traceFile_;
    bool traceFailed_ = false;
    int traceError_ = 0;
    int cursorX_ = 0, cursorY_ = 0;
    int mouseX_ = INT_MIN, mouseY_ = INT_MIN;
};

}  // namespace platform
