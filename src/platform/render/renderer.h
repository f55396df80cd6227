#pragma once
// The drawing back end shared by the window and the headless runner. The game's draw calls
// (platform.h) are recorded during a frame; at present the frame is either drawn with OpenGL
// into the game's own 640 x 480 framebuffer, or dropped when nobody will look at it.

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace platform::renderer {

bool startWindow(SDL_Window* window);  // OpenGL context on an SDL window made with SDL_WINDOW_OPENGL
bool startOffscreen();                 // EGL context without any display (Mesa surfaceless)
void startNone();                      // record only; nothing is ever drawn
void stop();

// Ends the recorded frame. draw = true runs it into the game framebuffer; false drops it.
void finishFrame(bool draw);
// Shows the game framebuffer on the window, scaled to the window's size, and swaps.
void showOnWindow(int windowWidth, int windowHeight);
// Reads the game framebuffer back (640 x 480 RGBA, top row first). False when nothing is drawn.
bool readPixels(std::vector<std::uint8_t>& rgba);

// Part of the frame's recording: the clear at the start of each frame with the background colour.
void clear(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace platform::renderer
