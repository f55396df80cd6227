// The watch bar's state (TORUMERIKA.watching, web_watch.js) as the web back end reads it.

#include "platform/web/web_watch.h"

#include "platform/audio/audio_device.h"

#include <emscripten.h>

namespace platform::watch {
namespace {

// 0 when no record is watched, else the speed (1, 2, 4); negative while paused.
EM_JS(int, watchSpeed, (), {
    const w = TORUMERIKA.watching;
    if (!w) return 0;
    return w.paused ? -1 : w.speed;
});

EM_JS(int, watchLastFrame, (), {
    const w = TORUMERIKA.watching;
    return w ? w.lastFrame : -1;
});

EM_JS(void, watchEnded, (), {
    if (TORUMERIKA.watching) TORUMERIKA.watching.end();
});

EM_JS(void, watchPainted, (double frame), { TORUMERIKA.watching.paintedFrame = frame; });

EM_JS(void, watchTraced, (const char* line), {
    if (TORUMERIKA.watching) TORUMERIKA.watching.traced(UTF8ToString(line));
});

constexpr unsigned kPausedPollMillis = 50;

// The waits of the frames run since the last painted one.
long long gOwedMillis = 0;

}  // namespace

bool paints(long long frame) {
    const int speed = watchSpeed();
    if (speed == 0) return true;
    const int last = watchLastFrame();
    const bool painted = speed < 0 || speed == 1 || frame % speed == 0 || (last >= 0 && frame + speed >= last);
    if (painted) watchPainted(static_cast<double>(frame));
    return painted;
}

int scaledSleep(long long frame, int ms) {
    const int speed = watchSpeed();
    if (speed <= 1) return ms;
    gOwedMillis += ms;
    if (!paints(frame)) return -1;
    const long long share = gOwedMillis / speed;
    gOwedMillis = 0;
    return static_cast<int>(share);
}

void holdWhilePaused() {
    if (watchSpeed() >= 0) return;
    audio::silence(true);
    while (watchSpeed() < 0) emscripten_sleep(kPausedPollMillis);
    audio::silence(false);
}

void traced(const std::string& jsonLine) { watchTraced(jsonLine.c_str()); }

void finished() { watchEnded(); }

}  // namespace platform::watch
