#pragma once
// The window's own behaviour beside the game's input, called from the SDL host's event loop:
// fullscreen and scaling (window_mode.cpp), the keys that belong to the window and never reach
// the game (window_keys.cpp), the screenshot key (screenshot_key.cpp) and the player looking
// away (focus_watch.cpp).

#include <SDL.h>

namespace platform::sdl {

// Sizes and shows the window as the settings and the command line say.
void attachWindow(SDL_Window* window);
// Writes a window size still waiting to be remembered.
void detachWindow();
void toggleFullscreen();
// The settings' fullscreen and scale, changed by the player in the game: shown at once.
void applyWindowSettings();
// Once a frame: a new window size is remembered once the player has stopped dragging.
void settleWindowSize();
void noteWindowEvent(const SDL_WindowEvent& event);
// The game pixel under a window pixel, through the letterbox.
void mouseToGame(int wx, int wy, int& gx, int& gy);

// F11, Alt+Enter, F12: true when the key was the window's and the game must not see it.
bool takeWindowKey(const SDL_KeyboardEvent& key);

// Saves the picture shown last as a PNG in the player's pictures folder; says where on the log.
void saveScreenshot();

// Focus lost or minimised: one pause request for the game; minimised: silence until restored.
void watchFocus(const SDL_WindowEvent& event);

}  // namespace platform::sdl
