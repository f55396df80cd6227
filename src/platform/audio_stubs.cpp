// Placeholder until the OpenAL back end lands: every sound call is ignored.
#include "platform/audio_device.h"
#include "platform/platform.h"

namespace platform {
namespace audio {
void start() {}
void stop() {}
void service() {}
}  // namespace audio
int loadSound(const char*, int) { return -1; }
void setSoundVolume(int, int) {}
void setSoundLoopStart(int, int) {}
void playSound(int, Play) {}
void stopSound(int) {}
void setSoundFrequency(int, int) {}
}  // namespace platform
