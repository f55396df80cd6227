#pragma once
// Where the game's 640 x 480 picture sits in a window of any size, centred with black bars:
// `Fit` makes it as large as fits (smoothly filtered), `Integer` the largest whole multiple that
// fits (nearest pixel, crisp). The mouse goes back through the same mapping.

namespace platform::renderer {

enum class Scaling { Fit, Integer };

struct Letterbox {
    double left = 0, top = 0, scale = 1;
};

// The window's scaling; Fit until told otherwise.
void setScaling(Scaling mode);
Scaling scaling();

Letterbox letterbox(int windowWidth, int windowHeight);
Letterbox letterbox(int windowWidth, int windowHeight, Scaling mode);

// The game pixel under window pixel (wx, wy): the pixel's centre taken back through the box.
void windowToGame(const Letterbox& box, int wx, int wy, int& gx, int& gy);

}  // namespace platform::renderer
