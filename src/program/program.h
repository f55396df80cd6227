#pragma once
// Everything that lives for the whole run, owned by the main loop. Scenes keep a reference to
// it and read and write the shared fields as the scene protocol says.

#include "audio/music_player.h"
#include "audio/sound_effects.h"
#include "program/font_pair.h"
#include "program/input_state.h"
#include "program/play_result.h"
#include "program/scene_id.h"
#include "program/scene_transition.h"

#include <cstdint>

struct Program {
    std::int32_t sceneId = SceneId::Splash;
    std::uint8_t transitionOpen = 1;  // a scene writes 0 to ask the wipe to close
    SceneTransition transition;
    KeyHoldFrames keys;
    MouseHoldFrames mouse;
    FontPair fonts;
    SoundEffects soundEffects;
    MusicPlayer music;
    PlayResult playResult;
    std::uint8_t levelUpFlag = 0;
};
