// What the server refuses before any replay: what the runner's reader refuses, in its words,
// and journals the game could not have written.

#include "server/journal_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hands checkJournal short journals built as strings, with a frame limit as the second argument,
// and compares what comes back: the problem text, the end frame, the format, the reseeds and the
// events. An empty problem means the journal passed; otherwise it holds the reason for refusal.
// The header joined to the body gives the accepted format 1 journal, and most refused cases put
// one bad line after the same header. The clock test passes the check's events on to
// clockReadings, so the check has to succeed first.
const std::string kHeader = "torumerika-journal 1 1.1.0 (abc123)\n";
// Frames never go back here, and the one seed stands at frame 0, where format 1 allows it. The
// trailing comment, the comment line and the blank line must not make the check fail.
const std::string kBody =
    "0 seed 5\n490 key Z down\n491 key Z up\n500 mouse 10 20\n600 text なまえ # kept\n"
    "601 edit BACK\n650 clock 10833 10840\n700 focus lost\n# a comment\n\n800 end\n";

TEST(JournalCheck, AJournalAsTheGameWritesItPassesWithItsEndFrame) {
    server::JournalCheck check = server::checkJournal(kHeader + kBody, 1000);
    EXPECT_EQ(check.problem, "");
    // The end frame comes from the "end" line, not from the last command at 700.
    EXPECT_EQ(check.endFrame, 800);
}

TEST(JournalCheck, AFormatTwoJournalBringsItsReseeds) {
    // 4294967295 is the largest value 32 bits hold; one more is refused in the case table below.
    // The seed at frame 0 starts the session and is not listed as a reseed.
    const std::string reseeding = "torumerika-journal 2 1.1.0\n0 seed 5\n535 seed 4294967295\n800 end\n";
    server::JournalCheck check = server::checkJournal(reseeding, 1000);
    EXPECT_EQ(check.problem, "");
    EXPECT_EQ(check.reseeds, std::vector<std::uint32_t>{4294967295u});
    EXPECT_TRUE(server::checkJournal(kHeader + kBody, 1000).reseeds.empty());
    // "Retry" on the result screen builds the next game in the frame the record is written: the
    // journal sent ends right after that frame, and its next game's seed is none of the result's.
    const std::string retried = "torumerika-journal 2 1.1.0\n0 seed 5\n535 seed 7\n2323 seed 9\n2324 end\n";
    EXPECT_EQ(server::checkJournal(retried, 3000).reseeds, std::vector<std::uint32_t>{7u});
    const std::string playedOn = "torumerika-journal 2 1.1.0\n0 seed 5\n535 seed 7\n2323 seed 9\n2325 end\n";
    // Ending one frame later, at 2325 instead of 2324, is enough for the reseed at 2323 to count.
    EXPECT_EQ(server::checkJournal(playedOn, 3000).reseeds, (std::vector<std::uint32_t>{7u, 9u}));
}

TEST(JournalCheck, RefusesWhatTheGameNeverWrites) {
    struct Case {
        const char* what;
        std::string journal;
        const char* reason;
    };
    const Case cases[] = {
        {"no header", kBody, "line 1: this is no journal"},
        {"another release", "torumerika-journal 1 1.0.9\n" + kBody, "recorded by torumerika 1.0.9"},
        {"another format", "torumerika-journal 4 1.1.0\n" + kBody, "journal format '4'"},
        {"cut short", kHeader + "0 seed 5\n490 key Z down\n", "cut short"},
        {"empty", "", "empty"},
        {"a damaged frame", kHeader + "49x key Z down\n800 end\n", "line 2: a frame number"},
        {"a frame alone", kHeader + "490\n800 end\n", "a command must follow"},
        {"the clock going back", kHeader + "500 clock 900\n501 clock 800\n800 end\n", "line 3: the clock goes back"},
        {"lines after the end", kHeader + "800 end\n801 key Z down\n", "line 3: the journal goes on after"},
        {"a test-only command", kHeader + "10 writes fail\n800 end\n", "'writes' is not one the game records"},
        {"a pad", kHeader + "10 pad a down\n800 end\n", "'pad' is not one the game records"},
        {"an unknown command", kHeader + "10 teleport\n800 end\n", "line 2: unknown command 'teleport'"},
        {"empty typed text", kHeader + "10 text\n800 end\n", "'text' needs"},
        {"past the frame limit", kHeader + "0 seed 1\n5000 end\n",
         "the journal runs to frame 5000, past the limit of 1000"},
        {"a reseed in format 1", kHeader + "0 seed 5\n535 seed 9\n800 end\n", "line 3: 'seed' belongs to frame 0"},
        {"a reseed past 32 bits", "torumerika-journal 2 1.1.0\n535 seed 4294967296\n800 end\n", "line 2: 'seed' needs"},
        {"a reseed without its seed", "torumerika-journal 2 1.1.0\n535 seed\n800 end\n", "line 2: 'seed' needs"},
        {"a frame too long to be a number", kHeader + "99999999999999999999 end\n", "a frame number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server::JournalCheck check = server::checkJournal(c.journal, 1000);
        // The reason need only occur somewhere in the problem. A journal wrongly passed fails here
        // too, since an empty problem contains none of them.
        EXPECT_NE(check.problem.find(c.reason), std::string::npos) << check.problem;
    }
}

TEST(JournalCheck, TheFormatAndTheClockAreReadAsTheReplayReadsThem) {
    const std::string own = "torumerika-journal 3 1.1.0\n0 seed 5\n535 seed 7\n600 clock 20000 20001\n800 end\n";
    const server::JournalCheck check = server::checkJournal(own, 1000);
    ASSERT_EQ(check.problem, "");
    EXPECT_EQ(check.format, 3);
    EXPECT_EQ(check.reseedFrames, std::vector<long long>{535});
    // A frame without a clock line reads the virtual clock; the first reading of a frame counts.
    const std::vector<long long> clock = server::clockReadings(check.events, 599, 601);
    // Both ends of the range are included, and the division drops the remainder: 599 gives 9983
    // and 601 gives 10016. Frame 600 would be 10000 but reads 20000 from its clock line, which
    // does not carry over to 601.
    EXPECT_EQ(clock, (std::vector<long long>{599 * 1000 / 60, 20000, 601 * 1000 / 60}));
}

}  // namespace
