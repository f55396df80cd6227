/*
 * Loads the short effects into a handle table and plays them by index; load must run first, as the
 * handles start at -1.
 */
#include "audio/sound_effects.h"

#include "platform/platform.h"

namespace {
// Table index and file number differ: the effects are loaded in this order.
const char* const kFiles[kSoundEffectCount] = {
    "../Item/MORVELTIN/sse03.ogg", "../Item/MORVELTIN/sse05.ogg", "../Item/MORVELTIN/sse04.ogg",
    "../Item/MORVELTIN/sse02.ogg", "../Item/MORVELTIN/sse01.ogg",
};
}  // namespace

void SoundEffects::loadAhead() {
    for (const char* file : kFiles) platform::prefetchSound(file);
}

void SoundEffects::load() {
    for (int i = 0; i < kSoundEffectCount; ++i) handles[i] = platform::loadSound(kFiles[i], 3);
}

void SoundEffects::play(SoundEffect effect) const {
    const int index = effect;
    // The enum's underlying type is int, so a cast can carry a value outside the table; such an
    // effect is silently skipped.
    if (index < 0 || index >= kSoundEffectCount) return;
    platform::trace("se", {{"index", index}});
    platform::playSound(handles[index], platform::Play::Once);
}
