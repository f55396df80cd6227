#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(InputScript, MalformedLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"10 key Z down\nx key Z down\n", "line 2: a frame number"},
        {"-3 key Z down\n", "line 1: a frame number"},
        {"5\n", "line 1: a command must follow"},
        {"# a comment\n5 key NOSUCHKEY down\n", "line 2: unknown key 'NOSUCHKEY'"},
        {"5 key Z sideways\n", "line 1: 'key' needs down or up"},
        {"5 mouse 10\n", "line 1: 'mouse' needs two whole numbers"},
        {"5 mouse 10 1.5\n", "line 1: 'mouse' needs two whole numbers"},
        {"5 button fourth down\n", "line 1: unknown button 'fourth'"},
        {"5 text\n", "line 1: 'text' needs the text"},
        {"5 close now\n", "line 1: unexpected 'now'"},
        {"5 jump\n", "line 1: unknown command 'jump'"},
        {"99999999999999999999 close\n", "line 1: a frame number"},
        {"5 writes maybe\n", "line 1: 'writes' needs fail or ok"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.script);
        std::vector<platform::ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(sim::parseInputScript(in, events, error)) << c.script;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

// A malformed line's message quotes at most 80 bytes of it, and a NUL or a control byte in it
// shows as \xNN instead of cutting the message short.
TEST(InputScript, MessagesQuoteAShortAndWholeExcerpt) {
    struct Case {
        std::string script;
        std::string error;
    };
    const Case cases[] = {
        {"5 " + std::string(100000, 'j') + "\n",
         "line 1: unknown command '" + std::string(80, 'j') + "'..."},
        {std::string("5 ju\0mp\x1b\n", 9), "line 1: unknown command 'ju\\x00mp\\x1B'"},
        {std::string("5\0 close\n", 9), "line 1: a frame number (0 or more) must come first, not '5\\x00'"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.script);
        std::vector<platform::ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(sim::parseInputScript(in, events, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(error.find('\0'), std::string::npos);
    }
}

TEST(InputScript, ReadsEveryCommandAndSortsByFrame) {
    std::istringstream in(
        "30 key 0x2C down   # Z by its code\n"
        "\n"
        "10 mouse -5 700\r\n"
        "12 button right down\n"
        "12 text 名前 #1\n"
        "40 close\n"
        "20 key lshift up\n"
        "50 writes fail\n"
        "60 writes ok\n");
    std::vector<platform::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(sim::parseInputScript(in, events, error)) << error;
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].kind, platform::ScriptEvent::Mouse);
    EXPECT_EQ(events[0].x, -5);
    EXPECT_EQ(events[0].y, 700);
    EXPECT_EQ(events[1].kind, platform::ScriptEvent::Button);
    EXPECT_EQ(events[1].code, 1);
    EXPECT_EQ(events[2].text, "名前 #1");  // typed text is taken as it stands
    EXPECT_EQ(events[3].code, 0x2A);
    EXPECT_FALSE(events[3].down);
    EXPECT_EQ(events[4].code, 0x2C);
    EXPECT_TRUE(events[4].down);
    EXPECT_EQ(events[5].kind, platform::ScriptEvent::Close);
    EXPECT_EQ(events[6].kind, platform::ScriptEvent::Writes);
    EXPECT_TRUE(events[6].down);
    EXPECT_EQ(events[7].kind, platform::ScriptEvent::Writes);
    EXPECT_FALSE(events[7].down);
}

TEST(RunnerOptions, MistakesAreRefusedBeforeTheRun) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "-1"}, {"--seed", "x"}, {"--screenshot", "5"},
        {"--screenshot", "a=b.png"}, {"--input", "/no/such/script"}, {"--fly"},
        {"--input", "/dev/zero"}, {"--input", "/tmp"},
    };
    for (const auto& args : bad) {
        sim::SimOptions options;
        std::string error;
        EXPECT_FALSE(sim::parseArguments(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
    sim::SimOptions options;
    std::string error;
    ASSERT_TRUE(sim::parseArguments({"--frames", "7", "--seed", "9", "--screenshot", "3=a.png",
                                     "--trace", "-", "--realtime", "--fail-writes"},
                                    options, error))
        << error;
    EXPECT_EQ(options.headless.frames, 7);
    EXPECT_EQ(options.headless.seed, 9u);
    EXPECT_EQ(options.headless.screenshots.at(3), "a.png");
    EXPECT_TRUE(options.headless.realtime);
    EXPECT_TRUE(options.headless.refuseWrites);
}

TEST(Splash, HandsOverToTheTitleInFrame446WhateverThePlayerDoes) {
    simtest::Run quiet = simtest::run(447);
    EXPECT_EQ(quiet.frameOf("scene"), simtest::timeline::kTitleBuilt);
    EXPECT_NE(quiet.frameOf("scene", "\"id\":0"), -1);

    simtest::Run busy = simtest::run(447,
                                     "5 key Z down\n9 button left down\n50 key ESCAPE down\n"
                                     "60 mouse 10 10\n200 key Z up\n300 key DOWN down\n");
    EXPECT_EQ(busy.trace, quiet.trace);
}

// A TrialMode game of 1,200 frames draws spawn places and timings from the random source: the
// same seed must give the same trace, another seed a different one.
TEST(Runner, SameSeedSameRunAndTheCloseButtonEndsAtOnce) {
    const std::string startTrial = simtest::tap(simtest::timeline::kTitleOpen, "Z");
    simtest::Run a = simtest::run(1200, startTrial, 7);
    simtest::Run b = simtest::run(1200, startTrial, 7);
    simtest::Run other = simtest::run(1200, startTrial, 8);
    ASSERT_FALSE(a.events("spawn").empty());
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_NE(a.trace, other.trace);
    EXPECT_EQ(a.status, 0);

    simtest::Run closed = simtest::run(1000, "25 close\n");
    ASSERT_FALSE(closed.trace.empty());
    EXPECT_EQ(closed.trace.back(), "{\"frame\":25,\"event\":\"quit\"}");
    EXPECT_EQ(closed.status, 0);
}

}  // namespace
