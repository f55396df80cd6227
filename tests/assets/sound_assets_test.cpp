// Music and effects: Ogg Vorbis at 44100 Hz, tracks longer than their loop start and without a
// click where playback jumps back, effects short and audible.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "asset_reading.h"
#include "assetgen/asset_list.h"

using asset_test::itemPath;
using asset_test::readSound;
using asset_test::Sound;

namespace {
float largestStep(const std::vector<float>& x, std::size_t from, std::size_t to) {
    float step = 0;
    for (std::size_t i = from + 1; i < to; ++i) step = std::max(step, std::fabs(x[i] - x[i - 1]));
    return step;
}
float peak(const Sound& s) {
    float p = 0;
    for (float v : s.left) p = std::max(p, std::fabs(v));
    return p;
}
}  // namespace

TEST(SoundAssets, TracksAreVorbisAt44100LongerThanTheirLoopStart) {
    for (const assetgen::TrackFile& track : assetgen::kTrackFiles) {
        const Sound sound = readSound(itemPath(track.path));
        ASSERT_TRUE(sound.ok) << track.path;
        EXPECT_EQ(sound.rate, 44100) << track.path;
        const std::size_t loopStart = static_cast<std::size_t>(track.loopStartMs * 44.1);
        // At least ten seconds of music repeat after the loop start.
        EXPECT_GT(sound.left.size(), loopStart + 10 * 44100) << track.path;
        EXPECT_GT(peak(sound), 0.3f) << track.path;
    }
}

// At the end the game jumps to the loop start; the step across that jump must look like any
// other step of the music near it, not like a cut.
TEST(SoundAssets, LoopSeamHasNoClick) {
    for (const assetgen::TrackFile& track : assetgen::kTrackFiles) {
        const Sound sound = readSound(itemPath(track.path));
        ASSERT_TRUE(sound.ok) << track.path;
        const std::size_t loopStart = static_cast<std::size_t>(track.loopStartMs * 44.1);
        const std::size_t end = sound.left.size(), window = 441;
        for (const std::vector<float>* channel : {&sound.left, &sound.right}) {
            const std::vector<float>& x = *channel;
            const float seam = std::fabs(x[loopStart] - x[end - 1]);
            const float around =
                std::max(largestStep(x, end - window, end), largestStep(x, loopStart, loopStart + window));
            EXPECT_LE(seam, 1.5f * around + 0.01f) << track.path;
        }
    }
}

TEST(SoundAssets, EffectsAreShortAudibleVorbisAt44100) {
    for (const char* name : assetgen::kEffectFiles) {
        const Sound sound = readSound(itemPath(name));
        ASSERT_TRUE(sound.ok) << name;
        EXPECT_EQ(sound.rate, 44100) << name;
        EXPECT_LT(sound.left.size(), 2u * 44100) << name;
        EXPECT_GT(peak(sound), 0.3f) << name;
    }
    // The menu move is the shortest; the level-up fanfare outlasts the shot.
    const auto length = [](const char* name) { return readSound(itemPath(name)).left.size(); };
    EXPECT_LT(length("MORVELTIN/sse04.ogg"), length("MORVELTIN/sse03.ogg"));
    EXPECT_GT(length("MORVELTIN/sse01.ogg"), length("MORVELTIN/sse03.ogg"));
}
