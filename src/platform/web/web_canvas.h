#pragma once
// The page's canvas fills its place on the page (web_canvas.cpp): its drawing buffer is its size
// on the page times the screen's device pixel ratio, so the picture stays sharp on dense
// screens, and the game's picture is letterboxed into it as in the desktop's window.

#include "platform/render/letterbox.h"

namespace platform::page {
// Gives the canvas's drawing buffer the size it is shown at (in device pixels) when it has
// changed, and returns that size: the window the picture is shown in.
void fitCanvas(int& width, int& height);
// The game pixel under a point of the canvas given in CSS pixels from its corner.
void canvasToGame(double cssX, double cssY, int& gx, int& gy);
}  // namespace platform::page
