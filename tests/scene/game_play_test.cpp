// Games played through the whole program, headless: the title's first entry is confirmed in
// frame 490 (TrialMode) or the second in frame 510 (EndlessMode), and the game scene is built
// 45 frames later and runs its first frame in the next.

#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace simtest::timeline;

using simtest::tap;
const std::string kStartTrial = tap(kTitleOpen, "Z");
const std::string kStartEndless = tap(kEndlessDown, "DOWN") + tap(kEndlessConfirm, "Z");

std::vector<long long> framesOf(const simtest::Run& run, const std::string& event) {
    std::vector<long long> out;
    for (const std::string& line : run.events(event)) out.push_back(simtest::Run::frameField(line));
    return out;
}

std::vector<int> fieldOf(const simtest::Run& run, const std::string& event, const std::string& key) {
    std::vector<int> out;
    for (const std::string& line : run.events(event)) out.push_back(simtest::numberField(line, key));
    return out;
}

// Scene changes after the title was built: (frame, id).
std::vector<std::pair<long long, int>> sceneChanges(const simtest::Run& run) {
    std::vector<std::pair<long long, int>> out;
    for (const std::string& line : run.events("scene"))
        if (simtest::Run::frameField(line) > kTitleBuilt)
            out.emplace_back(simtest::Run::frameField(line), simtest::numberField(line, "id"));
    return out;
}

// The mouse position whose marker goal puts a shot through (x, y) at depth 240.
std::string aimAt(long long frame, const std::string& spawnLine) {
    const double x = simtest::numberField(spawnLine, "x"), y = simtest::numberField(spawnLine, "y");
    const int markerX = static_cast<int>((x - 499) / 0.96 + 500.5);
    const int markerY = static_cast<int>((y + 1) / 0.96 + 0.5);
    return std::to_string(frame) + " mouse " + std::to_string(markerX - 200) + " " + std::to_string(300 - markerY) +
           "\n";
}

TEST(GamePlay, ANewGameSpawnsItsFirstTargetOnItsFirstFrame) {
    simtest::Run trial = simtest::run(kTrialFirstFrame + 1, kStartTrial);
    EXPECT_EQ(sceneChanges(trial), (std::vector<std::pair<long long, int>>{{kTrialBuilt, 10}}));
    EXPECT_EQ(framesOf(trial, "spawn"), (std::vector<long long>{kTrialFirstFrame}));
    simtest::Run endless = simtest::run(kEndlessFirstFrame + 1, kStartEndless);
    EXPECT_EQ(sceneChanges(endless), (std::vector<std::pair<long long, int>>{{kEndlessBuilt, 15}}));
    EXPECT_EQ(framesOf(endless, "spawn"), (std::vector<long long>{kEndlessFirstFrame}));
}

// Hold counts 1, 6, 11, 16 fill the four slots; a slot is free again on the frame after its
// shot's 31st advance, so the presses at 21, 26 and 31 are lost.
TEST(GamePlay, HoldingFireShootsEveryFifthFrameWhileASlotIsFree) {
    const std::string aim = "0 mouse 300 240\n";
    const std::vector<long long> frames{600, 605, 610, 615, 635, 640, 645, 650};
    const std::vector<int> slots{0, 1, 2, 3, 0, 1, 2, 3};
    struct Case {
        const char* what;
        std::string hold;
    };
    const Case cases[] = {
        {"left button", "600 button left down\n"},
        {"Z", "600 key Z down\n"},
        {"button and Z together fire once a frame", "600 button left down\n600 key Z down\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        simtest::Run run = simtest::run(651, kStartTrial + aim + c.hold);
        ASSERT_TRUE(run.events("hit").empty()) << "a target stood in the line of fire";
        EXPECT_EQ(framesOf(run, "fire"), frames);
        EXPECT_EQ(fieldOf(run, "fire", "slot"), slots);
        // The marker closes on its goal (500, 60) ever more slowly and never lands on it.
        for (int aimX : fieldOf(run, "fire", "aimX")) EXPECT_TRUE(aimX >= -5 && aimX <= 0);
        for (int aimY : fieldOf(run, "fire", "aimY")) EXPECT_TRUE(aimY >= 54 && aimY <= 60);
    }
}

// Level 1: spawns every 200 frames from 536, each escaping 190 frames later. The fifth miss in
// frame 1526 asks for the wipe, which reports closed 44 frames later.
TEST(GamePlay, TheFifthMissEndsATrialGameUnlessEscWasPressed) {
    simtest::Run over = simtest::run(1572, kStartTrial);
    EXPECT_EQ(framesOf(over, "miss"), (std::vector<long long>{726, 926, 1126, 1326, 1526}));
    EXPECT_EQ(fieldOf(over, "miss", "misses"), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(sceneChanges(over), (std::vector<std::pair<long long, int>>{{kTrialBuilt, 10}, {1571, 20}}));

    simtest::Run paused = simtest::run(1572, kStartTrial + tap(1540, "ESCAPE"));
    EXPECT_EQ(sceneChanges(paused), (std::vector<std::pair<long long, int>>{{kTrialBuilt, 10}, {1571, 18}}));
}

// The count is one byte: past 127 misses it stays at 127.
TEST(GamePlay, EndlessModeNeverEndsOnMisses) {
    simtest::Run run = simtest::run(kEndlessFirstFrame + 130 * 200, kStartEndless);
    std::vector<int> counts;
    for (int k = 1; k <= 130; ++k) counts.push_back(k < 127 ? k : 127);
    EXPECT_EQ(fieldOf(run, "miss", "misses"), counts);
    EXPECT_EQ(sceneChanges(run), (std::vector<std::pair<long long, int>>{{kEndlessBuilt, 15}}));
}

// First game: target 0 is shot, target 1 escapes, Esc pauses while target 2 stands, and "Return" resumes. The resumed
// game keeps the points, counts misses from 0 again, and its hit adds to the points.
TEST(GamePlay, AimedShotsScoreAndAResumedGameKeepsThePoints) {
    const std::string pauseAndResume = tap(940, "ESCAPE") + tap(1040, "Z");
    simtest::Run unaimed = simtest::run(1100, kStartTrial + pauseAndResume);
    ASSERT_EQ(framesOf(unaimed, "spawn"), (std::vector<long long>{536, 736, 936, 1086}));
    const std::vector<std::string> spawns = unaimed.events("spawn");

    const std::string script =
        kStartTrial + pauseAndResume + aimAt(537, spawns[0]) + tap(640, "Z") + aimAt(1087, spawns[3]) + tap(1190, "Z");
    simtest::Run run = simtest::run(1480, script);
    EXPECT_EQ(sceneChanges(run), (std::vector<std::pair<long long, int>>{{kTrialBuilt, 10}, {985, 18}, {1085, 10}}));
    EXPECT_EQ(framesOf(run, "fire"), (std::vector<long long>{640, 1190}));
    const std::vector<std::string> hits = run.events("hit");
    ASSERT_EQ(hits.size(), 2u);
    // Tested at depth 240 after 12 advances, or at 260 after 13.
    for (std::size_t i = 0; i < 2; ++i) {
        const long long delay = simtest::Run::frameField(hits[i]) - (i == 0 ? 640 : 1190);
        EXPECT_TRUE(delay == 12 || delay == 13) << hits[i];
        EXPECT_GE(simtest::numberField(hits[i], "grade"), 2) << hits[i];
    }
    const int first = simtest::numberField(hits[0], "points");
    const int second = simtest::numberField(hits[1], "points") - first;
    EXPECT_TRUE(second == 500 || second == 1000) << hits[1];
    // The first game's second target escaped; the resumed game's first miss counts 1 again.
    // (At level 2 after a grade-3 hit the next target comes at 1366 and stands 107 frames.)
    const bool levelTwo = !run.events("levelup").empty();
    EXPECT_EQ(framesOf(run, "miss"), (std::vector<long long>{926, levelTwo ? 1473 : 1476}));
    EXPECT_EQ(fieldOf(run, "miss", "misses"), (std::vector<int>{1, 1}));
}

}  // namespace

namespace {

// An Esc while the wipe is still closed over the new game asks for a closing that the reopening
// overwrites; the request waits, and the fifth miss's closing leads to Pause instead of the
// result. With the title confirmed in frame 600 the game is built in 645, spawns from 646 and
// misses for the fifth time in 1636.
TEST(GamePlay, EscInTheGamesFirstFramesWaitsForTheNextClosing) {
    simtest::Run run = simtest::run(1700, tap(600, "Z") + tap(647, "ESCAPE"));
    EXPECT_EQ(framesOf(run, "miss"), (std::vector<long long>{836, 1036, 1236, 1436, 1636}));
    EXPECT_EQ(sceneChanges(run), (std::vector<std::pair<long long, int>>{{645, 10}, {1681, 18}}));
    EXPECT_EQ(run.frameOf("scene", "\"id\":0"), kTitleBuilt);

    // Once the wipe is open, Esc pauses 45 frames later as ever.
    simtest::Run open = simtest::run(800, tap(600, "Z") + tap(700, "ESCAPE"));
    EXPECT_EQ(sceneChanges(open), (std::vector<std::pair<long long, int>>{{645, 10}, {745, 18}}));
}

}  // namespace
