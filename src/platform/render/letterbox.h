#pragma once
// Where the game's 640 x 480 picture sits in a window of any size: as large as fits, centred,
// with black bars. The mouse goes back through the same mapping (see the SDL host).

namespace platform::renderer {

struct Letterbox {
    double left = 0, top = 0, scale = 1;
};

Letterbox letterbox(int windowWidth, int windowHeight);

}  // namespace platform::renderer
