#pragma once
// A 640 x 480 frame as a window of another size shows it with fit scaling: centred in black
// bars, smoothly filtered as the show pass samples it (bilinear, edges clamped).

#include <cstdint>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
};

Picture fitPicture(const Picture& frame, int windowWidth, int windowHeight);
