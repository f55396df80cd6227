#include "game/play_timer.h"

#include "platform/platform.h"

void PlayTimer::start() {
    startTime = platform::millis();
    elapsed = 0;
    tickCount = 0;
    tick = false;
}

// Contract: in `elapsed`; in-out `tickCount`; out `tick`. Ticks missed in a stall are skipped,
// not delivered late.
void PlayTimer::step() {
    while (elapsed - tickCount * period > period) tickCount += 1;
    if (elapsed >= tickCount * period) {
        tickCount += 1;
        tick = true;
    } else {
        tick = false;
    }
}

void PlayTimer::finishFrame() { elapsed = platform::millis() - startTime; }
