/*
 * Drives a music player through scene changes with controlMusic and checks currentTrack after
 * them. One test predicts the tracks from a seeded random source, then replays the same seed
 * through the player; the other visits scenes that must leave the current track alone.
 */
#include "app/music_control.h"
#include "audio/music_player.h"
#include "platform/host/host.h"
#include "platform/platform.h"
#include "program/scene_id.h"

#include <gtest/gtest.h>

namespace {

// Every construction of a game scene draws its track from the random source: 1 when the draw
// is 1, 4 otherwise; no other scene draws.
TEST(MusicPlayer, EachGameSceneDrawsTrackOneOrFour) {
    // Four of the ten visits are game scenes, so eight rounds compare 32 draws per seed; coming
    // back from Pause counts as a new draw.
    const std::int32_t visits[] = {SceneId::Title,  SceneId::TrialMode,  SceneId::Pause, SceneId::TrialMode,
                                   SceneId::Result, SceneId::Ranking,    SceneId::Title, SceneId::EndlessMode,
                                   SceneId::Pause,  SceneId::EndlessMode};
    for (std::uint32_t seed : {1u, 2u, 3u, 20061u}) {
        platform::seedRandom(seed);
        std::vector<int> expected;
        for (int round = 0; round < 8; ++round)
            for (std::int32_t scene : visits)
                if (scene == SceneId::TrialMode || scene == SceneId::EndlessMode)
                    expected.push_back(platform::random(1) == 1 ? 1 : 4);

        // Rewinds the random source to where the prediction began; one extra or missing draw
        // inside controlMusic would shift the later tracks.
        platform::seedRandom(seed);
        MusicPlayer music;
        std::vector<int> drawn;
        // Indexed by track number, 0 to 4.
        int seen[5] = {};
        for (int round = 0; round < 8; ++round)
            for (std::int32_t scene : visits) {
                controlMusic(music, scene, 1);
                if (scene == SceneId::TrialMode || scene == SceneId::EndlessMode) drawn.push_back(music.currentTrack);
                seen[music.currentTrack] += 1;
            }
        EXPECT_EQ(drawn, expected) << "seed " << seed;
        EXPECT_GT(seen[1], 0);
        EXPECT_GT(seen[4], 0);
    }
}

TEST(MusicPlayer, SceneWithoutMusicKeepsTheLastTrackCurrent) {
    MusicPlayer music;
    // Pause selects track 2 first, giving the next two scenes a value to preserve.
    controlMusic(music, SceneId::Pause, 1);
    EXPECT_EQ(music.currentTrack, 2);
    controlMusic(music, SceneId::Quit, 1);
    EXPECT_EQ(music.currentTrack, 2);
    controlMusic(music, SceneId::Splash, 1);
    EXPECT_EQ(music.currentTrack, 2);
}

}  // namespace
