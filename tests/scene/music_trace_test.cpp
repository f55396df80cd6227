// The music follows the scenes and winds down while the wipe closes, seen through the trace.

#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Frequency {
    long long frame, track, hz;
};

std::vector<Frequency> frequencies(const simtest::Run& run) {
    std::vector<Frequency> out;
    for (const std::string& line : run.events("frequency"))
        out.push_back(
            {simtest::Run::frameField(line), simtest::numberField(line, "track"), simtest::numberField(line, "hz")});
    return out;
}

class MusicTrace : public testing::Test {
protected:
    // From a fresh start the splash asks for the wipe in frame 401, the title is built in 446
    // and the wipe reopens after 450.
    static void SetUpTestSuite() { run_ = new simtest::Run(simtest::run(620)); }
    static void TearDownTestSuite() { delete run_; }
    static simtest::Run* run_;
};
simtest::Run* MusicTrace::run_ = nullptr;

TEST_F(MusicTrace, SplashIsSilentAndTheTitleTrackStartsWithTheTitle) {
    const auto music = run_->events("music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(simtest::Run::frameField(music.front()), simtest::timeline::kTitleBuilt);
    EXPECT_EQ(simtest::numberField(music.front(), "track"), 0);
    EXPECT_EQ(run_->frameOf("scene", "\"id\":0"), simtest::timeline::kTitleBuilt);
    EXPECT_EQ(music.size(), 1u) << "the title track plays on";
}

TEST_F(MusicTrace, ClosingWipeLowersThePitchAndTheNewTrackRampsForThreeFrames) {
    std::vector<Frequency> set = frequencies(*run_);
    // Frame 0 is a change from the bank's "no scene yet" to the splash: own rate for track 0.
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set[0].frame, 0);
    EXPECT_EQ(set[0].hz, -1);

    std::vector<Frequency> ramp;
    for (const Frequency& f : set)
        if (f.frame >= simtest::timeline::kSplashClosing && f.frame <= simtest::timeline::kTitleBuilt && f.hz != -1)
            ramp.push_back(f);
    ASSERT_EQ(ramp.size(), 46u) << "one step per frame from the request to the switch";
    EXPECT_EQ(ramp.front().frame, 401);
    EXPECT_EQ(ramp.front().hz, 44100);
    EXPECT_EQ(ramp[25].hz, 31183);
    for (std::size_t i = 1; i < ramp.size(); ++i) {
        EXPECT_EQ(ramp[i].frame, ramp[i - 1].frame + 1);
        EXPECT_LT(ramp[i].hz, ramp[i - 1].hz);
        EXPECT_EQ(ramp[i].track, 0);
    }

    std::vector<Frequency> after;
    for (const Frequency& f : set)
        if (f.frame >= 446) after.push_back(f);
    // The old track's last value (step 45) comes in the switch frame before the title track
    // starts; nothing more is set until the next scene change.
    ASSERT_EQ(after.size(), 5u);
    const long long expected[][2] = {{446, 6898}, {446, -1}, {447, 44100}, {448, 44078}, {449, 44012}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(after[i].frame, expected[i][0]) << i;
        EXPECT_EQ(after[i].hz, expected[i][1]) << i;
        EXPECT_EQ(after[i].track, 0) << i;
    }
}

}  // namespace
