#pragma once
// A record of the ranking server watched in the page (/play/?watch=RECORD, web_watch.js): its
// bar's pause and speed reach the replay here. Without ?watch= every call is a no-op.

#include <string>

namespace platform::watch {
// Whether the frame just drawn is painted: at ×2 and ×4 only every second or fourth one is (and
// the record's last ones), so the game runs that many frames for each the browser shows. None is
// while the record runs ahead to a frame the watcher sought, or at the start to where the game
// begins.
bool paints(long long frame);
// A wait of the game's in `frame`, as long as it is still to be: at ×2 and ×4 the frames between
// two painted ones run straight on (negative: no wait, not even a yield to the browser) and the
// painted one waits for their share of the waits.
int scaledSleep(long long frame, int ms);
// Between two frames, while the watcher holds the record paused: waits here, silent.
void holdWhilePaused();
// A line of the replay's trace: the page keeps the record's result screen from it.
void traced(const std::string& jsonLine);
// The record has played to its end: the bar and the status line say so, and the result screen
// stays on the canvas.
void finished();
}  // namespace platform::watch
