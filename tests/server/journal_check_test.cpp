// What the server refuses before any replay: journals the game could not have written.

#include "server/journal_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kHeader = "torumerika-journal 1 1.1.0 (abc123)\n";
// Frames never go backwards here, and the comment line, the blank line and the trailing comment
// carry no frame of their own, so they must not disturb that order.
const std::string kBody = "0 seed 5\n490 key Z down\n491 key Z up\n500 mouse 10 20\n600 text なまえ # kept\n"
                          "601 edit BACK\n650 clock 10833 10840\n700 focus lost\n# a comment\n\n800 end\n";

TEST(JournalCheck, AJournalAsTheGameWritesItPassesWithItsEndFrame) {
    server::JournalCheck check = server::checkJournal(kHeader + kBody, "1.1.0", 1000);
    EXPECT_EQ(check.problem, "");
    EXPECT_EQ(check.endFrame, 800);
}

TEST(JournalCheck, AFormatTwoJournalBringsItsReseeds) {
    // 4294967295 is 2^32 - 1, the largest seed that fits in 32 bits. The seed at frame 0 starts
    // the journal and is not listed among the reseeds.
    const std::string reseeding = "torumerika-journal 2 1.1.0\n0 seed 5\n535 seed 4294967295\n800 end\n";
    server::JournalCheck check = server::checkJournal(reseeding, "1.1.0", 1000);
    EXPECT_EQ(check.problem, "");
    EXPECT_EQ(check.reseeds, std::vector<std::uint32_t>{4294967295u});
    EXPECT_TRUE(server::checkJournal(kHeader + kBody, "1.1.0", 1000).reseeds.empty());
    // "Retry" on the result screen builds the next game in the frame the record is written: the
    // journal sent ends right after that frame, and its next game's seed is none of the result's.
    const std::string retried = "torumerika-journal 2 1.1.0\n0 seed 5\n535 seed 7\n2323 seed 9\n2324 end\n";
    // The seed at 2323 is followed by the end at 2324, one frame later, so it is dropped and 7
    // alone remains. The limit is 3000 because these journals run past frame 1000.
    EXPECT_EQ(server::checkJournal(retried, "1.1.0", 3000).reseeds, std::vector<std::uint32_t>{7u});
    const std::string playedOn = "torumerika-journal 2 1.1.0\n0 seed 5\n535 seed 7\n2323 seed 9\n2325 end\n";
    // Here the end is at 2325, two frames after the last seed, so the game did go on with it and 9
    // is kept.
    EXPECT_EQ(server::checkJournal(playedOn, "1.1.0", 3000).reseeds, (std::vector<std::uint32_t>{7u, 9u}));
}

TEST(JournalCheck, RefusesWhatTheGameNeverWrites) {
    struct Case {
        const char* what;
        std::string journal;
        const char* reason;
    };
    const Case cases[] = {
        {"no header", kBody, "line 1: this is not a journal"},
        {"another release", "torumerika-journal 1 1.0.9\n" + kBody, "recorded by torumerika '1.0.9'"},
        {"another format", "torumerika-journal 3 1.1.0\n" + kBody, "journal format '3'"},
        {"cut short", kHeader + "0 seed 5\n490 key Z down\n", "cut short"},
        {"empty", "", "empty"},
        {"a damaged frame", kHeader + "49x key Z down\n800 end\n", "line 2: a frame number"},
        {"a frame alone", kHeader + "490\n800 end\n", "a command must follow"},
        {"frames going back", kHeader + "500 key Z down\n499 key Z up\n800 end\n", "line 3: frame 499 comes after"},
        {"lines after the end", kHeader + "800 end\n801 key Z down\n", "line 3: the journal goes on after"},
        {"a test-only command", kHeader + "10 writes fail\n800 end\n", "'writes' is not one the game records"},
        {"a pad", kHeader + "10 pad a down\n800 end\n", "'pad' is not one the game records"},
        {"an unknown command", kHeader + "10 teleport\n800 end\n", "'teleport'"},
        {"empty typed text", kHeader + "10 text\n800 end\n", "'text' needs"},
        {"past the frame limit", kHeader + "0 seed 1\n1000000000 end\n", "line 3: the journal runs to frame 1000000000"},
        {"a reseed in format 1", kHeader + "0 seed 5\n535 seed 9\n800 end\n", "line 3: 'seed' belongs to frame 0"},
        {"a reseed past 32 bits", "torumerika-journal 2 1.1.0\n535 seed 4294967296\n800 end\n", "line 2: 'seed' needs"},
        {"a reseed without its seed", "torumerika-journal 2 1.1.0\n535 seed\n800 end\n", "line 2: 'seed' needs"},
        {"a frame too long to be a number", kHeader + "99999999999999999999 end\n", "a frame number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server::JournalCheck check = server::checkJournal(c.journal, "1.1.0", 1000);
        // A substring is enough, so wording around the reason may change. An accepted journal has
        // an empty problem, in which no reason is found, so it fails here too.
        EXPECT_NE(check.problem.find(c.reason), std::string::npos) << check.problem;
    }
}

TEST(JournalCheck, TheGameDigestIgnoresTheTypedNameAndWhatFollowsTheResult) {
    const std::string game = kHeader + "0 seed 5\n490 key Z down\n500 mouse 1 2\n";
    // With the result at frame 1571, the keys at 1600 and 1630 come after it and drop out by their
    // frame. The text at 1576 would drop out either way, while the other journal's text at 1560
    // lies before the result and can be ignored only for its kind.
    const std::string a = game + "1576 text Ann\n1600 key A down\n1630 key RSHIFT down\n1700 end\n";
    // Typed text and edits never steer the game, wherever they stand.
    const std::string b = "torumerika-journal 1 1.1.0\n" + game + "1560 text Bob  # other\n1561 edit BACK\n1700 end\n";
    EXPECT_EQ(server::gameDigest(a, 1571), server::gameDigest(b, 1571));
    // Spacing and comments are no part of the game either.
    const std::string spaced = kHeader + "0   seed 5 # s\n490 key  Z down\n500 mouse 1 2\n1700 end\n";
    EXPECT_EQ(server::gameDigest(spaced, 1571), server::gameDigest(a, 1571));
    // Another seed, another input: another game.
    EXPECT_NE(server::gameDigest(kHeader + "0 seed 6\n490 key Z down\n500 mouse 1 2\n", 1571), server::gameDigest(a, 1571));
    // The seed and the key agree with the first journal; the mouse's second coordinate alone goes
    // from 2 to 3, so coordinates must enter the digest.
    EXPECT_NE(server::gameDigest(kHeader + "0 seed 5\n490 key Z down\n500 mouse 1 3\n", 1571), server::gameDigest(a, 1571));
    EXPECT_EQ(server::gameDigest(a, 1571).size(), 64u);
}

}  // namespace
