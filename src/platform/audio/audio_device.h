#pragma once
// The sound device, started and fed by the host (host/host.cpp). Each build brings its own:
// OpenAL Soft on the desktop (desktop/sound_bank.cpp), Web Audio in the page (web/web_audio.cpp).
// Without a usable device every sound call is ignored (said once on the error line).

namespace platform::audio {
// Returns at once on the desktop: the device opens on a thread of its own and the first call
// that needs it waits for it (saying then if there is none).
void start();
void stop();
// Called once per frame by the host: keeps streamed music fed.
void service();
// Silences everything (the window is minimised) or lets it sound again.
void silence(bool on);
// The player's volumes changed: every sound takes them now, playing or not.
void applyVolumes();
}  // namespace platform::audio
