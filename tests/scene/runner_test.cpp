/*
 * Checks the text that drives a run, then the run itself. Scripts and journals are parsed into
 * events or refused with a message, options are parsed without starting a game, and the last tests
 * play the game in this process through simtest::run and compare traces. The tables give every
 * case its own events, options and error text, so nothing carries over from one case to the next.
 * Refusals of scripts and journals are matched by their wording, so a reworded message needs a
 * change here as well.
 */
#include "platform/input/pad_mapping.h"
#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace {

TEST(InputScript, MalformedLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Some cases lie past a limit: 4294967296 is one more than 32 bits hold, the 20-digit frame
    // number does not fit in 64 bits, and a stick value of 40000 is beyond 32767, the top of the
    // signed 16-bit range.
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
        {"5 focus\n", "line 1: 'focus' needs lost or gained"},
        {"5 focus away\n", "line 1: 'focus' needs lost or gained, not 'away'"},
        {"5 focus lost again\n", "line 1: unexpected 'again'"},
        {"99999999999999999999 close\n", "line 1: a frame number"},
        {"3 seed 5\n", "line 1: 'seed' belongs to frame 0"},
        {"0 seed 4294967296\n", "line 1: 'seed' needs a number"},
        {"4 clock\n", "line 1: 'clock' needs the milliseconds"},
        {"4 clock 70 -1\n", "line 1: 'clock' needs milliseconds (0 or more), not '-1'"},
        {"4 pad z down\n", "line 1: unknown pad button 'z'"},
        {"4 pad a held\n", "line 1: 'pad' needs down or up"},
        {"4 stick 0 40000\n", "line 1: 'stick' needs two whole numbers"},
        {"4 edit\n", "line 1: 'edit' needs a key name"},
        {"4 end 5\n", "line 1: unexpected '5'"},
        {"5 writes maybe\n", "line 1: 'writes' needs fail or ok"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.script);
        std::vector<platform::ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(platform::parseInputScript(in, events, error)) << c.script;
        // rfind from position 0 can match only at the start, so each entry is a prefix: it must
        // open the message, and what follows is free.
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
    // The explicit length 9 keeps the bytes after the NUL, where a plain literal would end at it.
    // In the last case the NUL does not separate words: it belongs to the first one, which is then
    // no frame number.
    const Case cases[] = {
        {"5 " + std::string(100000, 'j') + "\n", "line 1: unknown command '" + std::string(80, 'j') + "'..."},
        {std::string("5 ju\0mp\x1b\n", 9), "line 1: unknown command 'ju\\x00mp\\x1B'"},
        {std::string("5\0 close\n", 9), "line 1: a frame number (0 or more) must come first, not '5\\x00'"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.script);
        std::vector<platform::ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(platform::parseInputScript(in, events, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(error.find('\0'), std::string::npos);
    }
}

// Eleven lines give ten events, as the blank one gives none. They come back sorted by frame (10,
// 12, 12, 20, 30 and so on), and the two of frame 12 keep their order in the script. The lines
// also cover a key given by code, a name in lower case, a CRLF ending and a trailing comment.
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
        "60 writes ok\n"
        "61 focus lost\n"
        "62 focus gained\n");
    std::vector<platform::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(platform::parseInputScript(in, events, error)) << error;
    ASSERT_EQ(events.size(), 10u);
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
    // `down` also carries the state of commands that are no keys: true for `writes fail` and
    // `focus lost`, false for `writes ok` and `focus gained`.
    EXPECT_TRUE(events[6].down);
    EXPECT_EQ(events[7].kind, platform::ScriptEvent::Writes);
    EXPECT_FALSE(events[7].down);
    EXPECT_EQ(events[8].kind, platform::ScriptEvent::Focus);
    EXPECT_TRUE(events[8].down);
    EXPECT_EQ(events[9].kind, platform::ScriptEvent::Focus);
    EXPECT_FALSE(events[9].down);
}

// These commands are taken without a journal's first line too. Some values sit at the ends of
// their ranges: 4294967295 is the largest 32-bit seed, and -32768 and 32767 bound a signed 16-bit
// stick.
TEST(InputScript, ReadsTheJournalCommands) {
    std::istringstream in(
        "0 seed 4294967295\n"
        "41 clock 700 716 # two readings\n"
        "42 pad leftshoulder down\n"
        "43 stick -32768 32767\n"
        "44 edit BACK\n"
        "45 button x2 up\n"
        "50 end\n");
    std::vector<platform::ScriptEvent> e;
    std::string error;
    ASSERT_TRUE(platform::parseInputScript(in, e, error)) << error;
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].kind, platform::ScriptEvent::Seed);
    EXPECT_EQ(e[0].seed, 4294967295u);
    EXPECT_EQ(e[1].clock, (std::vector<int>{700, 716}));
    EXPECT_EQ(e[2].kind, platform::ScriptEvent::Pad);
    EXPECT_EQ(e[2].code, platform::PadLeftShoulder);
    EXPECT_TRUE(e[2].down);
    EXPECT_EQ(e[3].x, -32768);
    EXPECT_EQ(e[3].y, 32767);
    EXPECT_EQ(e[4].kind, platform::ScriptEvent::Edit);
    EXPECT_EQ(e[4].code, 0x0E);
    EXPECT_EQ(e[5].code, 4);
    EXPECT_EQ(e[6].kind, platform::ScriptEvent::End);
}

// A journal: its first line names the format and the release, and it ends with `end`, so a
// file cut short is told from a finished one.
TEST(InputScript, AJournalIsCheckedWhole) {
    // The first line that this build accepts. Cases that need another format, release or first
    // word write the line out by hand.
    const std::string header = platform::journalHeader() + "\n";
    struct Case {
        std::string journal;
        const char* error;  // nullptr: accepted
    };
    // Limits are tried on both sides: a clock step of 86400000 ms, one day, passes and one more is
    // refused; frame 1080000 may end a journal, 1080001 may not. A cut inside the last line shows
    // as that line's own fault (`key Z do`), while a cut between lines is found by the missing
    // `end`. Order is checked by frame as well as by line: `12 key` written before `9 end` is
    // refused because it would play after it.
    const Case cases[] = {
        {header + "0 seed 7\n0 clock 3 9\n5 pad righttrigger down\n9 end\n", nullptr},
        {header + "0 seed 7\n5 key Z down\n", "line 3: the journal is cut short"},
        {header + "0 seed 7\n5 key Z do", "line 3: 'key' needs down or up"},
        {header + "9 end\n10 key Z down\n", "line 3: the journal goes on after its 'end'"},
        {"torumerika-journal 4 " + platform::gameRelease() + "\n9 end\n", "line 1: journal format '4' is not one"},
        // Past frame 0 a seed is the reseed of a format-2 journal, and only of one.
        {"torumerika-journal 2 " + platform::gameRelease() + "\n0 seed 7\n400 seed 9\n900 end\n", nullptr},
        {"torumerika-journal 3 " + platform::gameRelease() + "\n0 seed 7\n400 seed 9\n900 end\n", nullptr},
        {header + "0 seed 7\n400 seed 9\n900 end\n", "line 3: 'seed' belongs to frame 0"},
        {"torumerika-journal 1 0.0.1\n9 end\n", "line 1: the journal was recorded by torumerika 0.0.1"},
        {"0 key Z down\ntorumerika-journal 1\n", "line 2: a frame number"},
        {"torumerika-journalX 1 " + platform::gameRelease() + "\n9 end\n",
         "line 1: the first word is 'torumerika-journalX'"},
        {"\xEF\xBB\xBF" + header + "9 end\n", nullptr},  // a byte-order mark is no fault
        {header + "3 key Z down\n9 end\n", nullptr},
        {header + "12 key Z down\n9 end\n", "frame 12 comes after the 'end' at frame 9"},
        {header + "0 clock 30000\n1 clock 0\n9 end\n", "line 3: the clock goes back from 30000 to 0 ms"},
        {header + "0 clock 5 4\n9 end\n", "line 2: the clock goes back from 5 to 4 ms"},
        {header + "0 clock 2147483647\n1 clock 0\n9 end\n", "line 3: the clock goes back"},
        // Lines out of frame order play sorted: the clock is checked in that order too.
        {header + "5 clock 400\n2 clock 401\n9 end\n", "frame 5: the clock goes back from 401 to 400 ms"},
        {header + "0 clock 0\n1 clock 86400000\n9 end\n", nullptr},
        {header + "0 clock 0\n1 clock 86400001\n9 end\n", "line 3: the clock leaps 86400001 ms"},
        {header + "1080000 end\n", nullptr},
        {header + "1080001 end\n", "line 2: frame 1080001 is past the last frame"},
        {header + "9223372036854775807 end\n", "line 2: frame 9223372036854775807 is past"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.journal);
        std::vector<platform::ScriptEvent> events;
        std::string error;
        const bool ok = platform::parseInputScript(in, events, error);
        EXPECT_EQ(ok, c.error == nullptr) << c.journal << error;
        if (c.error) {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
        }
    }
}

// A replay takes a journal only: a regular file with the journal's first line and its end.
TEST(InputScript, AReplayNeedsAJournalInARegularFile) {
    const std::string folder = simtest::makeWorkdir("replay-files");
    const std::string header = platform::journalHeader() + "\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {"whole", header + "0 seed 1\n9 end\n", nullptr},
        {"empty", "", "line 1: this is no journal"},
        {"headless", "0 seed 1\n9 end\n", "line 1: this is no journal"},
        {"cut", header + "0 seed 1\n", "the journal is cut short"},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        // The unnamed stream is destroyed at the end of the statement, which closes the file, so
        // loadJournal reads it complete. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::vector<platform::ScriptEvent> events;
        std::string error;
        EXPECT_EQ(platform::loadJournal(path, events, error), c.error == nullptr) << c.name;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        }
    }
    // A FIFO with no writer is refused at once instead of holding the window.
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // None of these is a regular file: a plain open of the FIFO for reading would wait for a
    // writer, /dev/zero never ends, and a folder has no text to read.
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder}) {
        std::vector<platform::ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(platform::loadJournal(path, events, error));
        EXPECT_NE(error.find("is not a file"), std::string::npos) << error;
    }
}

// A script fed without end through a pipe is read no further than the bound.
TEST(InputScript, ReadingStopsAtTheBound) {
    // Each line is valid and 1013 bytes long, mostly blanks, so the text passes the bound with
    // fairly few events and its size is the only reason left to refuse it.
    std::string line = "5 mouse 1 1 " + std::string(1000, ' ') + "\n";
    std::string text;
    while (text.size() <= platform::kMostScriptBytes) text += line;
    std::istringstream in(text);
    std::vector<platform::ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(platform::parseInputScript(in, events, error));
    EXPECT_NE(error.find("goes on past 16 MiB"), std::string::npos) << error;
}

TEST(RunnerOptions, MistakesAreRefusedBeforeTheRun) {
    // The script behind `--input` is checked while the arguments are parsed, so a missing file, an
    // endless device and a folder are refused here. Names must be whole (`--frame` is not
    // `--frames`), a switch takes no value (`--realtime=yes`), and loose words are refused, even
    // after a complete option (`8` after `--frames 7`).
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "-1"},
        {"--seed", "x"},
        {"--screenshot", "5"},
        {"--screenshot", "a=b.png"},
        {"--input", "/no/such/script"},
        {"--fly"},
        {"--input", "/dev/zero"},
        {"--input", "/tmp"},
        {"--settings"},
        {"--frame", "7"},
        {"--realtime=yes"},
        {"stray"},
        {"--frames", "7", "8"},
        {"-x"},
    };
    for (const auto& args : bad) {
        sim::SimOptions options;
        std::string error;
        EXPECT_FALSE(sim::parseArguments(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
    sim::SimOptions options;
    std::string error;
    ASSERT_TRUE(sim::parseArguments({"--frames", "7", "--seed", "9", "--screenshot", "3=a.png", "--trace", "-",
                                     "--realtime", "--fail-writes", "--settings", "s.ini"},
                                    options, error))
        << error;
    EXPECT_EQ(options.headless.frames, 7);
    EXPECT_EQ(options.headless.seed, 9u);
    EXPECT_EQ(options.headless.screenshots.at(3), "a.png");
    EXPECT_TRUE(options.headless.realtime);
    EXPECT_TRUE(options.headless.refuseWrites);
    EXPECT_EQ(options.headless.settingsFile, "s.ini");

    // The same kind of options with the value joined on. The name ends at the first `=`, so
    // `--screenshot=3=a.png` leaves `3=a.png` to be split into frame and file, and `--data=` gives
    // an empty value. The second `--trace` replaces the first, so tracePath ends as `--data` and
    // not as `-`.
    sim::SimOptions joined;
    ASSERT_TRUE(sim::parseArguments({"--frames=7", "--seed=9", "--screenshot=3=a.png", "--trace=-", "--settings=s.ini",
                                     "--data=", "--trace", "--data"},
                                    joined, error))
        << error;
    EXPECT_EQ(joined.headless.frames, 7);
    EXPECT_EQ(joined.headless.seed, 9u);
    EXPECT_EQ(joined.headless.screenshots.at(3), "a.png");
    EXPECT_EQ(joined.headless.settingsFile, "s.ini");
    EXPECT_EQ(joined.tracePath, "--data") << "a value is the next word, whatever it looks like";
}

TEST(Splash, HandsOverToTheTitleInFrame446WhateverThePlayerDoes) {
    // Frames count from 0, so 447 of them reach just frame 446, in which the title is built.
    simtest::Run quiet = simtest::run(447);
    EXPECT_EQ(quiet.frameOf("scene"), simtest::timeline::kTitleBuilt);
    EXPECT_NE(quiet.frameOf("scene", "\"id\":0"), -1);

    simtest::Run busy = simtest::run(447,
                                     "5 key Z down\n9 button left down\n50 key ESCAPE down\n"
                                     "60 mouse 10 10\n200 key Z up\n300 key DOWN down\n");
    // This asks for more than the same hand-over frame: the player's input may not add, drop or
    // move a single event.
    EXPECT_EQ(busy.trace, quiet.trace);
}

// A TrialMode game of 1,200 frames draws spawn places and timings from the random source: the
// same seed must give the same trace, another seed a different one.
TEST(Runner, SameSeedSameRunAndTheCloseButtonEndsAtOnce) {
    // Z in frame 490, the first in which the title takes a confirm, builds TrialMode in 535 and
    // leaves 665 of the 1,200 frames for the game.
    const std::string startTrial = simtest::tap(simtest::timeline::kTitleOpen, "Z");
    simtest::Run a = simtest::run(1200, startTrial, 7);
    simtest::Run b = simtest::run(1200, startTrial, 7);
    simtest::Run other = simtest::run(1200, startTrial, 8);
    // Without a spawn, equal traces would say little about the random source.
    ASSERT_FALSE(a.events("spawn").empty());
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_NE(a.trace, other.trace);
    EXPECT_EQ(a.status, 0);

    // Though 1,000 frames are asked for, the run must end in the frame of the close, with the quit
    // as its last event.
    simtest::Run closed = simtest::run(1000, "25 close\n");
    // back() on an empty vector is undefined, so the test has to stop here if there is no trace.
    ASSERT_FALSE(closed.trace.empty());
    EXPECT_EQ(closed.trace.back(), "{\"frame\":25,\"event\":\"quit\"}");
    EXPECT_EQ(closed.status, 0);
}

}  // namespace
