// The figures worked out from a replay's trace, and the line between a person's game and a
// program's: the events below are what a replay's trace holds.

#include "server/play_figures.h"

#include <gtest/gtest.h>

namespace {

using server::TraceEvent;

// `hits` targets, one every 200 frames from frame 100: each fired at `shotAfter` frames after it
// appeared (and `extraShots` wasted shots before that), hitting with `grade`.
std::vector<TraceEvent> game(int hits, long long shotAfter, int grade, int extraShots = 0) {
    std::vector<TraceEvent> out;
    for (int k = 0; k < hits; ++k) {
        const long long spawn = 100 + 200LL * k;
        out.push_back({spawn, "spawn", {{"target", k % 3}, {"x", 400}, {"y", 100}}});
        for (int s = 0; s < extraShots; ++s) out.push_back({spawn - 40 + s, "fire", {{"slot", 0}}});
        out.push_back({spawn + shotAfter, "fire", {{"slot", 0}, {"aimX", 400}, {"aimY", 100}}});
        out.push_back({spawn + shotAfter + 8, "hit", {{"target", k % 3}, {"grade", grade}, {"points", 100 * (k + 1)}}});
    }
    return out;
}

std::vector<TraceEvent> mostlyCentre() {
    std::vector<TraceEvent> play = game(30, 30, 3);
    int hits = 0;
    for (TraceEvent& e : play)
        if (e.event == "hit" && ++hits % 5 == 0) e.fields["grade"] = 2;
    return play;
}

TEST(PlayFigures, ABotIsHeldAndPeopleAreNot) {
    struct Case {
        const char* what;
        std::vector<TraceEvent> play;
        const char* held;  // nullptr: ranked
    };
    const Case cases[] = {
        {"a bot: dead centre 17 ms after each appearance", game(30, 1, 3), "the middle of its times"},
        {"a bot that waits 200 ms", game(6, 12, 3), "the middle of its times"},
        {"a bot's few hits, each 50 ms after", game(4, 3, 3), "sooner than 150 ms"},
        {"a bot that takes its time but never misses the centre", game(40, 40, 3), "dead centre"},
        {"a person: 600 ms, off the centre", game(30, 36, 2), nullptr},
        {"a person who hits the centre four times in five", mostlyCentre(), nullptr},
        {"a sprayer: the button held, hits by luck", game(6, 1, 1, 30), nullptr},
        {"too few hits to judge", game(3, 1, 3), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const server::PlayFigures f = server::figuresOf(c.play, {}, 0, 1 << 20);
        const std::string held = server::heldBecause(f);
        if (c.held) EXPECT_NE(held.find(c.held), std::string::npos) << held;
        else EXPECT_EQ(held, "");
    }
}

TEST(PlayFigures, TheFiguresComeFromTheTraceAndTheMouse) {
    std::vector<TraceEvent> play = game(3, 30, 3);
    play.push_back({700, "miss", {{"misses", 1}}});
    play.push_back({750, "spawn", {{"target", 0}}});
    play.push_back({790, "hit", {{"target", 0}, {"grade", 2}}});
    std::vector<platform::ScriptEvent> mouse(3);
    for (int k = 0; k < 3; ++k) {
        mouse[k].kind = platform::ScriptEvent::Mouse;
        mouse[k].frame = 90 + k;
    }
    mouse[1].x = 30, mouse[1].y = 40;  // 50 px in one frame
    mouse[2].x = 30, mouse[2].y = 50;
    const server::PlayFigures f = server::figuresOf(play, mouse, 0, 1000);
    EXPECT_EQ(f.hits, 4);
    EXPECT_EQ(f.misses, 1);
    EXPECT_EQ(f.centreHits, 3);
    EXPECT_EQ(f.longestRun, 3);
    EXPECT_EQ(f.medianShotMs, 500);
    EXPECT_EQ(f.markerTravel, 60);
    EXPECT_EQ(f.fastestMarker, 3000);
    // Events outside the game are no part of it.
    EXPECT_EQ(server::figuresOf(play, mouse, 0, 300).hits, 1);
}

TEST(PlayFigures, TheDigestIsWhatTheGameDidFromItsFirstFrame) {
    const std::vector<TraceEvent> a = game(3, 30, 3);
    std::vector<TraceEvent> later;
    for (TraceEvent e : a) {
        e.frame += 17;  // the same game begun 17 frames later (an inert line in a menu, say)
        later.push_back(e);
    }
    EXPECT_EQ(server::playDigest(a, 0, 1000), server::playDigest(later, 17, 1017));
    std::vector<TraceEvent> other = a;
    other.back().fields["grade"] = 2;
    EXPECT_NE(server::playDigest(a, 0, 1000), server::playDigest(other, 0, 1000));
    EXPECT_EQ(server::playDigest(a, 0, 1000).size(), 64u);
}

}  // namespace
