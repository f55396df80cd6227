#pragma once
// The drawing shared by every back end. The game's draw calls (platform.h) are recorded during a
// frame; at present the frame is either drawn with OpenGL into the game's own 640 x 480
// framebuffer, or dropped when nobody will look at it.

#include "platform/render/batch_list.h"

#include <cstdint>
#include <vector>

namespace platform::renderer {

// Draws with the OpenGL context the back end has just made current (its own call opens it: an
// SDL window's or EGL's, desktop/gl_context.h; the page's WebGL, web/web_gl_context.h). False
// when no context was opened or the painter cannot start on it; the context is then closed.
bool startDrawing(bool contextOpened);
void startNone();  // record only; nothing is ever drawn
bool drawing();    // started with a context: frames may be drawn
// Before the back end opens: whether the run about to start will draw, so that what it shows
// first may be decoded ahead while its window or context opens (desktop/load_ahead.h).
void expectDrawing(bool expected);
bool drawingExpected();
void stop();

// Ends the recorded frame. draw = true runs it into the game framebuffer; false drops it.
void finishFrame(bool draw);
// Shows the game framebuffer on the window, scaled to the window's size, and swaps.
void showOnWindow(int windowWidth, int windowHeight);
// The same, keeping what the window shows (windowWidth x windowHeight RGBA, top row first, the
// scaling and the bars in it, the mark not). False when nothing is drawn.
bool showOnWindowKeeping(int windowWidth, int windowHeight, std::vector<std::uint8_t>& rgba);
// Triangles the window lays over the shown picture, in window pixels with their own colours (a
// replay's mark): showOnWindow draws them after the picture, never into the game framebuffer, so
// readPixels and the runner's screenshots never hold them. Empty: none.
void setWindowMark(std::vector<FlatVertex> triangles);
// Reads the game framebuffer back (640 x 480 RGBA, top row first). False when nothing is drawn.
bool readPixels(std::vector<std::uint8_t>& rgba);

// Where the last drawn frame's time went, in milliseconds, for the benchmarks: turning the
// recording into batches, handing them to OpenGL, and showing the frame on the window (with the
// swap, which waits for the rasteriser to finish the frame).
struct FrameTimes {
    double build = 0, paint = 0, show = 0;
};
const FrameTimes& lastFrameTimes();

// Part of the frame's recording: the clear at the start of each frame with the background colour.
void clear(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace platform::renderer
