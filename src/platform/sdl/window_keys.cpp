// The keys that belong to the window: F11 and Alt+Enter switch fullscreen, F12 takes a
// screenshot. The game never sees them, so Enter cannot confirm a menu or a name on the way.

#include "platform/sdl/window_parts.h"

namespace platform::sdl {
namespace {
// The release of an Enter whose press switched fullscreen belongs to the window too.
bool gEnterTaken = false;
}  // namespace

bool takeWindowKey(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    const bool press = key.type == SDL_KEYDOWN && !key.repeat;
    if (code == SDL_SCANCODE_F11 || code == SDL_SCANCODE_F12) {
        if (press) code == SDL_SCANCODE_F11 ? toggleFullscreen() : saveScreenshot();
        return true;
    }
    if (code != SDL_SCANCODE_RETURN && code != SDL_SCANCODE_KP_ENTER) return false;
    if (key.type == SDL_KEYDOWN && (key.keysym.mod & KMOD_ALT)) {
        if (press) toggleFullscreen();
        gEnterTaken = true;
        return true;
    }
    if (key.type == SDL_KEYUP && gEnterTaken) {
        gEnterTaken = false;
        return true;
    }
    return false;
}

}  // namespace platform::sdl
