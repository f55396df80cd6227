#pragma once
// The music follows the scenes: the track each scene plays, and the fall in pitch while the
// wipe closes. Which scene plays what is the program's knowledge, not the music player's.

#include "audio/music_player.h"

#include <cstdint>

// Once per frame, after the frame-rate figure is drawn.
void controlMusic(MusicPlayer& music, std::int32_t sceneId, std::uint8_t transitionOpen);
