// The options' player key row through the runner, with a key file of the player's own: a key
// typed in is kept in its place, anything else is refused with the reason and the file stays as
// it was. The key never reaches the journal or the trace: the journal holds only what was typed's
// shape, and replayed (with no key to show or keep) it plays the same frames.

#include "scene/sim_fixture.h"

#include "support/read_all.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using simtest::tap;
using simtest::timeline::kTitleOpen;

const std::string kOwnKey = "13572468abcdef0013572468abcdef00";
const std::string kCarried = "0f1e2d3c4b5a69780f1e2d3c4b5a6978";

using testsupport::readAll;

// O on the title, Up three times (round to "Back", the keys' page, the key's row), Z, `typed`,
// Return, Esc.
constexpr long long kOpen = kTitleOpen + 10, kReturn = kOpen + 60, kFrames = kOpen + 90;
std::string typingScript(const std::string& typed) {
    return tap(kOpen, "O") + tap(kOpen + 10, "UP") + tap(kOpen + 20, "UP") + tap(kOpen + 30, "UP") +
           tap(kOpen + 40, "Z") + std::to_string(kOpen + 50) + " text " + typed + "\n" + tap(kReturn, "RETURN") +
           tap(kOpen + 70, "ESCAPE");
}

struct Typed {
    simtest::Run run;
    std::string keyFile;  // afterwards
    std::string journal;
};

Typed typeKey(const std::string& typed) {
    const std::string workdir = simtest::makeWorkdir("player-key");
    const fs::path keyFile = fs::path(workdir).parent_path() / "state" / "player-key";
    fs::create_directories(keyFile.parent_path());
    std::ofstream(keyFile) << kOwnKey << "\n";
    sim::SimOptions options;
    options.headless.frames = kFrames;
    options.headless.playerKeyFile = keyFile.string();
    options.headless.recordFile = workdir + "/../game.replay";
    options.workdir = workdir;
    std::istringstream in(typingScript(typed));
    std::string error;
    EXPECT_TRUE(platform::parseInputScript(in, options.headless.script, error)) << error;
    Typed out;
    out.run.status = sim::runSim(options, &out.run.trace);
    out.keyFile = readAll(keyFile);
    out.journal = readAll(options.headless.recordFile);
    return out;
}

std::string wholeTrace(const simtest::Run& run) {
    std::string all;
    for (const std::string& line : run.trace) all += line + "\n";
    return all;
}

TEST(OptionsPlayerKey, ATypedKeyIsKeptAndAnythingElseRefusedWithTheFileAsItWas) {
    struct Case {
        const char* typed;
        bool taken;
        std::string keyAfter;
    };
    const Case cases[] = {
        // As another installation's options show it, in groups, in capitals.
        {"0F1E2D3C 4B5A6978-0F1E2D3C 4B5A6978", true, kCarried},
        {"not a key", false, kOwnKey},
        {"0f1e2d3c4b5a6978", false, kOwnKey},  // 64 bits: too short
        {"0f1e2d3c4b5a69780f1e2d3c4b5a697g", false, kOwnKey},
    };
    for (const Case& c : cases) {
        const Typed typed = typeKey(c.typed);
        EXPECT_EQ(typed.run.status, 0) << c.typed;
        EXPECT_EQ(typed.keyFile, c.keyAfter + "\n") << c.typed;
        EXPECT_EQ(typed.run.frameOf("playerKeyTyped", c.taken ? "\"taken\":true" : "\"taken\":false"), kReturn)
            << c.typed << "\n"
            << wholeTrace(typed.run);
        EXPECT_EQ(
            typed.run.frameOfText("log", c.taken ? "プレイヤーの鍵を受け取りました" : "プレイヤーの鍵ではありません"),
            kReturn)
            << c.typed;
        // Neither key, nor any run of the typed digits, reaches the journal or the trace.
        for (const std::string& secret : {kOwnKey, kCarried, std::string("0F1E2D3C"), std::string("0f1e2d3c")}) {
            EXPECT_EQ(typed.journal.find(secret), std::string::npos) << secret << " in the journal:\n" << typed.journal;
            EXPECT_EQ(wholeTrace(typed.run).find(secret), std::string::npos) << secret << " in the trace";
        }
    }
}

// The journal of a session that took a key replays without a key file: the row shows none, keeps
// none, and every frame's trace is the recorded one.
TEST(OptionsPlayerKey, AJournalThatTookAKeyReplaysTheSameFramesAndKeepsNothing) {
    const Typed typed = typeKey("0F1E2D3C 4B5A6978 0F1E2D3C 4B5A6978");
    ASSERT_EQ(typed.keyFile, kCarried + "\n");
    EXPECT_NE(typed.journal.find(" text 00000000 00000000 00000000 00000000\n"), std::string::npos) << typed.journal;
    const fs::path journal = fs::temp_directory_path() / ("torumerika-key-" + std::to_string(getpid()) + ".replay");
    std::ofstream(journal) << typed.journal;
    sim::SimOptions options;
    options.workdir = simtest::makeWorkdir("player-key-replay");
    std::string error;
    ASSERT_TRUE(platform::loadJournal(journal.string(), options.headless.script, error)) << error;
    simtest::Run replay;
    replay.status = sim::runSim(options, &replay.trace);
    fs::remove(journal);
    EXPECT_EQ(replay.status, 0);
    EXPECT_EQ(replay.frameOf("playerKeyTyped", "\"taken\":true"), kReturn);
    EXPECT_EQ(wholeTrace(replay), wholeTrace(typed.run));
}

}  // namespace
