#pragma once
#include <cstdint>

// The five short effects, by index: 0 shot, 1 hit, 2 menu move, 3 menu confirm, 4 level-up.
struct SoundEffects {
    std::int32_t handles[5] = {-1, -1, -1, -1, -1};

    void load();
    void play(int index) const;  // once, in the background, from its start
};
