#pragma once
// What the server learns from a journal's text before it replays it. The journal is read by the
// runner's own reader, so it passes here exactly when the replay can read it; then the server's
// rules: a journal the game could have written, within the frame limit.

#include "platform/session/input_script.h"

#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct JournalCheck {
    std::string problem;     // empty when the journal may be replayed
    long long endFrame = 0;  // the frame before which the replay stops
    int format = 0;          // 1, 2 or 3
    // The seeds of its `F seed S` lines past frame 0 (formats 2 and 3), and their frames: where
    // the game was reseeded with a seed the server issued. A line in the last frame the replay
    // runs is left out (the next game, begun as the result was recorded, plays no frame).
    std::vector<std::uint32_t> reseeds;
    std::vector<long long> reseedFrames;
    std::vector<platform::ScriptEvent> events;  // as the replay reads them
};

// `frameLimit` is the most frames a replay may run. Refuses what the runner's reader refuses
// (with its words), a journal that runs past the limit, and commands the game never records (a
// script's test-only `writes`, pads, sticks).
JournalCheck checkJournal(const std::string& text, long long frameLimit);

// The journal cut before `frame`: its lines of earlier frames, then `frame end` (a replay of it
// stops where that frame would begin).
std::string journalBefore(const std::string& text, long long frame);

// The counter's first reading in each frame from `from` to `to`, as the replay reads it: the
// journal's clock where it gives one, the virtual clock elsewhere.
std::vector<long long> clockReadings(const std::vector<platform::ScriptEvent>& events, long long from, long long to);

}  // namespace server
