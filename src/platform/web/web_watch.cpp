// The watch bar's state (TORUMERIKA.watching, web_watch.js) as the web back end reads it.

#include "platform/web/web_watch.h"

#include "platform/audio/audio_device.h"

#include <emscripten.h>

namespace platform::watch {
namespace {

// 0 when no record is watched, kAhead while the record runs ahead unseen to a frame the watcher
// sought (or to where the game begins), kPaused while paused, else the speed (1, 2, 4).
constexpr int kPaused = -1, kAhead = -2;
// The JavaScript in EM_JS and EM_ASM is written as JavaScript: clang-format would read it as C++.
// clang-format off
EM_JS(int, watchSpeed, (), {
    const w = TORUMERIKA.watching;
    if (!w) return 0;
    if (w.aheadTo !== -1) return -2;
    return w.paused ? -1 : w.speed;
});

// Whether `frame` is still short of where the record runs ahead to; on reaching it, the run
// ahead is over.
EM_JS(int, watchAhead, (double frame), { return TORUMERIKA.watching.runsAhead(frame) ? 1 : 0; });

EM_JS(int, watchLastFrame, (), {
    const w = TORUMERIKA.watching;
    return w ? w.lastFrame : -1;
});

EM_JS(void, watchEnded, (), {
    if (TORUMERIKA.watching) TORUMERIKA.watching.end();
});

EM_JS(void, watchPainted, (double frame), {
    const w = TORUMERIKA.watching;
    w.paintedFrame = frame;
    if (w.firstPainted < 0) w.firstPainted = frame;
});

EM_JS(void, watchTraced, (const char* line), {
    if (TORUMERIKA.watching) TORUMERIKA.watching.traced(UTF8ToString(line));
});

constexpr unsigned kPausedPollMillis = 50;

// The waits of the frames run since the last painted one.
long long gOwedMillis = 0;
// A run ahead is silent: its sounds would all come at once.
bool gSilentAhead = false;

// Whether the record is running ahead unseen in `frame`; the sound comes back when it lands.
bool runsAhead(long long frame) {
    const bool ahead = watchSpeed() == kAhead && watchAhead(static_cast<double>(frame));
    if (ahead != gSilentAhead) audio::silence(ahead);
    gSilentAhead = ahead;
    return ahead;
}

}  // namespace

bool paints(long long frame) {
    const bool wasAhead = gSilentAhead;
    if (runsAhead(frame)) return false;
    // The frame a run ahead lands on is shown, whatever the speed.
    if (wasAhead) {
        watchPainted(static_cast<double>(frame));
        return true;
    }
    const int speed = watchSpeed();
    if (speed == 0) return true;
    const int last = watchLastFrame();
    const bool painted = speed < 0 || speed == 1 || frame % speed == 0 || (last >= 0 && frame + speed >= last);
    if (painted) watchPainted(static_cast<double>(frame));
    return painted;
}

int scaledSleep(long long frame, int ms) {
    // Running ahead, the game's waits are skipped, but the page's own yields to the browser
    // (a wait of 0) are kept, so that the page stays alive through a long run.
    if (runsAhead(frame)) return ms == 0 ? 0 : -1;
    const int speed = watchSpeed();
    if (speed <= 1) return ms;
    gOwedMillis += ms;
    if (!paints(frame)) return -1;
    const long long share = gOwedMillis / speed;
    gOwedMillis = 0;
    return static_cast<int>(share);
}

void holdWhilePaused() {
    if (watchSpeed() != kPaused) return;
    audio::silence(true);
    // A seek while paused runs ahead from here and holds again where it lands.
    while (watchSpeed() == kPaused) emscripten_sleep(kPausedPollMillis);
    audio::silence(false);
}

void traced(const std::string& jsonLine) { watchTraced(jsonLine.c_str()); }

void finished() { watchEnded(); }

}  // namespace platform::watch
// clang-format on
