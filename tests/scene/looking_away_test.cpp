// The player looking away from the window: in a game it asks for the pause as Esc does, and
// anywhere else it changes nothing. The runner's `focus lost` stands for the window's event.

#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using simtest::tap;

std::string lookAway(long long frame) {
    return std::to_string(frame) + " focus lost\n" + std::to_string(frame + 30) + " focus gained\n";
}

std::vector<std::pair<long long, int>> everySceneChange(const simtest::Run& run) {
    std::vector<std::pair<long long, int>> out;
    for (const std::string& line : run.events("scene")) {
        out.emplace_back(simtest::Run::frameField(line), simtest::numberField(line, "id"));
    }
    return out;
}

TEST(LookingAway, InAGameItLeadsToThePauseExactlyAsEscDoes) {
    struct Case {
        const char* what;
        std::string start;
        long long at;
    };
    const Case cases[] = {
        {"TrialMode", tap(490, "Z"), 700},
        {"EndlessMode", tap(500, "DOWN") + tap(510, "Z"), 700},
        // Before the fifth miss of 1526: the pause outranks the end of the game.
        {"TrialMode just before its end", tap(490, "Z"), 1520},
        // The wipe is still closed over the new game.
        {"TrialMode's first frame", tap(490, "Z"), 537},
    };
    for (const Case& c : cases) {
        const simtest::Run esc = simtest::run(1600, c.start + tap(c.at, "ESCAPE"));
        const simtest::Run away = simtest::run(1600, c.start + lookAway(c.at));
        const auto changes = everySceneChange(away);
        // Splash to title, title to the game, the game to the pause.
        ASSERT_EQ(changes.size(), 3u) << c.what;
        EXPECT_EQ(changes[2].second, 18) << c.what;
        EXPECT_EQ(changes, everySceneChange(esc)) << c.what;
        EXPECT_EQ(away.trace, esc.trace) << c.what;
    }
}

TEST(LookingAway, OutsideAGameNothingChanges) {
    // Splash, title, and the pause screen of a game paused with Esc at 700 (the pause opens at 745).
    const std::string game = tap(490, "Z") + tap(700, "ESCAPE");
    const simtest::Run still = simtest::run(900, game);
    const simtest::Run away = simtest::run(900, game + lookAway(100) + lookAway(470) + lookAway(800));
    EXPECT_EQ(away.trace, still.trace);
}

}  // namespace
