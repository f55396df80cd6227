#pragma once
#include <cstdint>

// The five short effects; the number is the index the trace shows.
enum SoundEffect : int { ShotSound = 0, HitSound = 1, MenuMoveSound = 2, MenuConfirmSound = 3, LevelUpSound = 4 };
constexpr int kSoundEffectCount = 5;

struct SoundEffects {
    std::int32_t handles[kSoundEffectCount] = {-1, -1, -1, -1, -1};

    static void loadAhead();  // a hint before load(): decoding may start in the background
    void load();
    void play(SoundEffect effect) const;  // once, in the background, from its start
};
