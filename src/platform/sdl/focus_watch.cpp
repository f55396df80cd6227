// The player looking away: losing the focus or minimising asks a game for the pause, as Esc
// does; a minimised window stays silent until it is shown again.

#include "platform/audio/audio_device.h"
#include "platform/host/backend.h"
#include "platform/sdl/window_parts.h"

namespace platform::sdl {

void watchFocus(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: input().lookedAway = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
            input().lookedAway = true;
            audio::silence(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: audio::silence(false); break;
        default: break;
    }
}

}  // namespace platform::sdl
