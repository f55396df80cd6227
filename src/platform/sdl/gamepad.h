#pragma once
// Game controllers through SDL's controller API: taken when plugged in (also during play),
// dropped when pulled out, and fed into the platform's pad mapping.

#include "platform/input/pad_mapping.h"

#include <SDL.h>

#include <vector>

namespace platform {

class Gamepads {
public:
    // Opens the controller subsystem with SDL's mapping database: SDL_GAMECONTROLLERCONFIG and
    // SDL_GAMECONTROLLERCONFIG_FILE as SDL reads them, then the player's own
    // $XDG_CONFIG_HOME/torumerika/gamecontrollerdb.txt when there is one.
    void start();
    // Takes a controller event into `pad`; false for any other event.
    bool handle(const SDL_Event& event, PadState& pad);
    void stop();

private:
    std::vector<SDL_GameController*> open_;
    int stickX_ = 0, stickY_ = 0;
    bool started_ = false;
};

}  // namespace platform
