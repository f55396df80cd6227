#include "audio/sound_effects.h"

#include "platform/platform.h"

namespace {
// Table index and file number differ: the effects are loaded in this order.
const char* const kFiles[5] = {
    "../Item/MORVELTIN/sse03.ogg", "../Item/MORVELTIN/sse05.ogg", "../Item/MORVELTIN/sse04.ogg",
    "../Item/MORVELTIN/sse02.ogg", "../Item/MORVELTIN/sse01.ogg",
};
}  // namespace

void SoundEffects::load() {
    for (int i = 0; i < 5; ++i) handles[i] = platform::loadSound(kFiles[i], 3);
}

void SoundEffects::play(int index) const {
    if (index < 0 || index >= 5) return;
    platform::trace("se", {{"index", index}});
    platform::playSound(handles[index], platform::Play::Once);
}
