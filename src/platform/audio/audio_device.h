#pragma once
// The sound back end (OpenAL Soft). Without a usable device every sound call is silently ignored.

namespace platform::audio {
void start();
void stop();
// Called once per frame by the host: keeps streamed music fed.
void service();
// Silences everything (the window is minimised) or lets it sound again.
void silence(bool on);
}  // namespace platform::audio
