#pragma once
// The page's sound beyond the sound device's calls (web_audio.cpp).

namespace platform::audio {
// Every sound takes the player's volumes again: they changed while the game plays.
void followPlayerVolumes();
}  // namespace platform::audio
