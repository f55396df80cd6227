// Music through games entered from the title menu: TrialMode confirmed in frame 490 is built in
// 535; Esc in 940 builds the pause screen in 985; its "Return" confirmed in 1040 builds a fresh
// game in 1085.

#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using simtest::tap;
const std::string kTrialPauseResume = tap(simtest::timeline::kTitleOpen, "Z") + tap(940, "ESCAPE") + tap(1040, "Z");

// (frame, track) of every track started.
std::vector<std::pair<long long, long long>> started(const simtest::Run& run) {
    std::vector<std::pair<long long, long long>> out;
    for (const std::string& line : run.events("music"))
        out.emplace_back(simtest::Run::frameField(line), simtest::numberField(line, "track"));
    return out;
}

TEST(MusicGame, EveryGameSceneDrawsTrackOneOrFourAndThePauseHasItsOwn) {
    std::set<long long> gameTracks;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        simtest::Run run = simtest::run(1100, kTrialPauseResume, seed);
        auto tracks = started(run);
        ASSERT_EQ(tracks.size(), 4u);
        EXPECT_EQ(tracks[0], std::make_pair(simtest::timeline::kTitleBuilt, 0LL));
        EXPECT_EQ(tracks[1].first, simtest::timeline::kTrialBuilt);
        EXPECT_EQ(tracks[2], std::make_pair(985LL, 2LL));
        EXPECT_EQ(tracks[3].first, 1085);
        for (int game : {1, 3}) {
            EXPECT_TRUE(tracks[game].second == 1 || tracks[game].second == 4) << tracks[game].second;
            gameTracks.insert(tracks[game].second);
        }
    }
    EXPECT_EQ(gameTracks, (std::set<long long>{1, 4})) << "both game tracks come up";
}

// The title's wipe closes after the ramp already stood at 3, so the title track is last set to
// step 48 in the switch frame, just before it stops.
TEST(MusicGame, TitleTrackWindsDownFromStepThreeToStepFortyEight) {
    simtest::Run run = simtest::run(540, tap(simtest::timeline::kTitleOpen, "Z"));
    std::vector<long long> hz;
    for (const std::string& line : run.events("frequency")) {
        long long frame = simtest::Run::frameField(line);
        if (frame >= simtest::timeline::kTitleOpen && frame <= simtest::timeline::kTrialBuilt &&
            simtest::numberField(line, "track") == 0)
            hz.push_back(simtest::numberField(line, "hz"));
    }
    ASSERT_EQ(hz.size(), 46u) << "one step per frame from the confirm to the switch";
    EXPECT_EQ(hz.front(), 43904);
    EXPECT_EQ(hz.back(), 2769);
    const std::string stop = run.events("music-stop").back();
    EXPECT_EQ(simtest::Run::frameField(stop), simtest::timeline::kTrialBuilt);
    EXPECT_EQ(simtest::numberField(stop, "track"), 0);
}

}  // namespace
