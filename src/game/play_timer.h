#pragma once
#include <cstdint>

// Three ticks a second by the millisecond counter; the stage recolours on a tick.
struct PlayTimer {
    std::int32_t startTime = 0;
    std::int32_t elapsed = 0;  // refreshed at the end of every frame
    std::int32_t tickCount = 0;
    double period = 1000.0 / 3.0;
    bool tick = false;

    void start();  // reads the counter
    void step();
    void finishFrame();  // elapsed = counter - startTime
};
